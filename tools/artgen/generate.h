// Renders manifest entries into the data folder.
#pragma once

#include "tools/artgen/images.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

// A relative path with no "..", no backslash and no leading '/'.
bool safe_relative(const std::string& p);

// Writes one entry (and, for a skeleton, its part images) under `out`. Throws on failure.
void generate(const nlohmann::json& e, const Library& lib, const std::filesystem::path& out);

// Folder of a skeleton's part images, relative to the skeleton file: its file name without ".json".
std::string part_dir(const std::string& skeleton_path);

// Contact sheets of a sample of every recipe kind: `out` (images) and `out` with "_rigs" (skeleton poses).
void contact_sheet(const nlohmann::json& manifest, const Library& lib, const std::filesystem::path& data,
                   const std::filesystem::path& out);

// Screenshots in a grid at half size, each under its file name.
void screen_sheet(const std::vector<std::filesystem::path>& shots, const std::filesystem::path& out);

}  // namespace artgen
