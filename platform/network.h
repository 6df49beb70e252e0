#pragma once

namespace platform {

// Whether the outside services can be reached. The desktop has no reachability test of its own:
// it is online unless started with --offline; tests switch it as they need.
class Network {
  public:
    bool online() const { return online_; }
    void set_online(bool on) { online_ = on; }

  private:
    bool online_ = true;
};

}  // namespace platform
