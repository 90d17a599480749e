// Writes the ten WAVE templates, TEMP0.wav to TEMP9.wav, into the folder given,
// from the preset table, so that the resources embedded in the program always
// match the table the program itself uses.

#include "core/presets.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_templates OUTPUT_FOLDER\n");
    return 2;
  }
  for (int i = 0; i < tarvello::kPresetCount; ++i) {
    const auto bytes = tarvello::WaveTemplate(tarvello::kPresets[static_cast<std::size_t>(i)]);
    const std::string path = std::string(argv[1]) + "/" + tarvello::TemplateResourceName(i) + ".wav";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_templates: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
