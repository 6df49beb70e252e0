#pragma once

namespace platform {

// Whether the device can reach the network. The desktop is online unless started with --offline;
// tests switch it at will. Services read it at the moment they act.
struct NetworkState {
    bool online = true;
};

}  // namespace platform
