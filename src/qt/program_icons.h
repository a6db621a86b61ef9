// Icon 100 (the frame) and icon 101 (a document). Their SVG files
// (src/resources/icons) are drawn at build time, by the SVG icon engine
// itself, at the sizes the program shows them at (mirexa_render_icons): the
// icons hand out those pixels as they are, and read the SVG, through Qt's
// SVG plug-ins, only for a size or a mode that was not drawn ahead. Either
// way an icon gives the pixels that the SVG icon engine gives.
#pragma once

#include <QIcon>
#include <cstdint>
#include <span>

namespace mirexa {

// A square icon drawn ahead: `side` by `side` premultiplied ARGB pixels,
// line by line.
struct PrerenderedIcon {
  int side;
  const std::uint32_t* pixels;
};

// The sizes drawn ahead: the title bar's 16 pixels at the scale factors 1,
// 1.25, 1.5, 2, 2.5 and 3, and the sizes Qt hands the window manager.
inline constexpr int kPrerenderedIconSides[] = {16, 20, 24, 32, 40, 48, 64, 128};

// Written by mirexa_render_icons (program_icon_pixels.cpp in the build tree).
extern const std::span<const PrerenderedIcon> kFrameIcon;
extern const std::span<const PrerenderedIcon> kDocumentIcon;

QIcon FrameIcon();
QIcon DocumentIcon();

// An icon of the pixels drawn ahead of `svgFile`, which draws the rest.
QIcon PrerenderedSvgIcon(std::span<const PrerenderedIcon> drawn, const QString& svgFile);

}  // namespace mirexa
