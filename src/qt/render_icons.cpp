// A build tool: draws the program's icons from their SVG files, through the
// same SVG icon engine that would draw them at run time, at each size the
// program shows them at, and writes the pixels out as a C++ source
// (program_icon_pixels.cpp), so that the running program has them without
// reading an SVG or loading the SVG icon engine.
//
// usage: mirexa_render_icons OUTPUT.cpp NAME=FILE.svg...
// Run it with QT_QPA_PLATFORM=offscreen. It fails, saying why, when an icon
// cannot be drawn (the SVG plug-ins of libqt6svg6 missing, a broken file).
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qt/program_icons.h"

namespace {

bool Fail(const std::string& why) {
  std::fprintf(stderr, "mirexa_render_icons: %s\n", why.c_str());
  return false;
}

// One icon drawn at one size.
struct Drawn {
  std::string name;
  int side;
  std::vector<std::uint32_t> pixels;
};

// Draws an icon at every size; false when it could not be drawn.
bool DrawIcon(const std::string& name, const QString& file, std::vector<Drawn>& drawn) {
  if (!QFile::exists(file)) return Fail("no file " + file.toStdString());
  const QIcon icon(file);
  for (const int side : mirexa::kPrerenderedIconSides) {
    // The engine's own drawing at this size, as QIcon::pixmap gives it at a
    // device pixel ratio of 1.
    const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
    if (image.isNull() || image.width() != side || image.height() != side)
      return Fail("cannot draw " + file.toStdString() + " at " + std::to_string(side) +
                  " pixels (are Qt's SVG plug-ins, libqt6svg6, installed?)");
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
      return Fail("unexpected pixel format of " + file.toStdString());
    Drawn one{name, side, {}};
    for (int y = 0; y < side; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      one.pixels.insert(one.pixels.end(), line, line + side);
    }
    drawn.push_back(std::move(one));
  }
  return true;
}

// The sizes shown at a scale factor of 1 (the title bar's and the window
// manager's) are kept together, apart from the others, so that the pages
// the program reads at that scale hold little else.
bool UsualSide(int side) { return side == 16 || side == 32 || side == 64 || side == 128; }

// Writes the pixels of one group into one table; each icon's place in it
// goes into `offsets`.
void WriteGroup(std::FILE* out, const char* table, const std::vector<Drawn>& drawn, bool usual,
                std::vector<std::size_t>& offsets) {
  std::fprintf(out, "const std::uint32_t %s[] = {", table);
  std::size_t at = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (UsualSide(drawn[i].side) != usual) continue;
    offsets[i] = at;
    for (const std::uint32_t pixel : drawn[i].pixels)
      std::fprintf(out, "%s0x%08xu,", at++ % 8 == 0 ? "\n  " : " ", pixel);
  }
  std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=FILE.svg...\n", argv[0]);
    return 2;
  }
  if (!QImageReader::supportedImageFormats().contains("svg")) {
    Fail("Qt cannot read SVG here: install Qt's SVG plug-ins (libqt6svg6)");
    return 1;
  }
  const std::string output = argv[1];
  const std::string partial = output + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) {
    Fail("cannot write " + partial);
    return 1;
  }
  std::fprintf(out,
               "// Written by mirexa_render_icons from the icons' SVG files; do not edit.\n"
               "#include \"qt/program_icons.h\"\n\n"
               "namespace mirexa {\n\nnamespace {\n\n");
  std::vector<std::string> names;
  std::vector<Drawn> drawn;
  bool ok = true;
  for (int i = 2; i < argc && ok; ++i) {
    const std::string word = argv[i];
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
      ok = Fail("not NAME=FILE.svg: " + word);
      break;
    }
    names.push_back(word.substr(0, equals));
    ok = DrawIcon(names.back(), QString::fromLocal8Bit(word.substr(equals + 1).c_str()), drawn);
  }
  std::vector<std::size_t> offsets(drawn.size());
  WriteGroup(out, "kUsualPixels", drawn, true, offsets);
  WriteGroup(out, "kOtherPixels", drawn, false, offsets);
  for (const std::string& name : names) {
    std::fprintf(out, "const PrerenderedIcon k%sImages[] = {", name.c_str());
    for (std::size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i].name == name)
        std::fprintf(out, "\n  {%d, %s + %zu},", drawn[i].side,
                     UsualSide(drawn[i].side) ? "kUsualPixels" : "kOtherPixels", offsets[i]);
    std::fprintf(out, "\n};\n\n");
  }
  std::fprintf(out, "}  // namespace\n\n");
  for (const std::string& name : names)
    std::fprintf(out, "const std::span<const PrerenderedIcon> k%sIcon{k%sImages};\n", name.c_str(),
                 name.c_str());
  std::fprintf(out, "\n}  // namespace mirexa\n");
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    if (ok) Fail("cannot write " + output);
    return 1;
  }
  return 0;
}
