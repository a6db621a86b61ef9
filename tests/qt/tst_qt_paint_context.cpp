// The QPainter paint context: font handles, the fonts made from LOGFONT
// records, colours, the measured cell and opaque text.
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cstring>

#include "qt/qt_paint_context.h"
#include "support/gui_test_main.h"

using mirexa::ColourRef;
using mirexa::FontHandle;
using mirexa::LogFont;
using mirexa::QtPaintContext;

namespace {

LogFont Record(const char* face, int height) {
  LogFont record;
  record.height = static_cast<std::int16_t>(height);
  record.pitchAndFamily = 1;
  std::strncpy(record.faceName.data(), face, record.faceName.size() - 1);
  return record;
}

// An image with a painter and a context over it.
struct Canvas {
  Canvas() : image(200, 60, QImage::Format_RGB32), palette(QGuiApplication::palette()) {
    image.fill(Qt::white);
    palette.setColor(QPalette::Text, QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::Base, QColor(0xAB, 0xCD, 0xEF));
    painter = std::make_unique<QPainter>(&image);
    context = std::make_unique<QtPaintContext>(*painter, image.size(), palette);
  }
  ~Canvas() {
    context.reset();
    painter.reset();
  }
  QImage image;
  QPalette palette;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<QtPaintContext> context;
};

}  // namespace

class TestQtPaintContext : public QObject {
  Q_OBJECT

 private slots:
  void fontHandlesBehaveAsADeviceContext();
  void coloursStartFromThePaletteAsBbggrr();
  void recordsBecomeFixedPitchFontsOfTheirHeight_data();
  void recordsBecomeFixedPitchFontsOfTheirHeight();
  void lineHeightsAreThoseOfFontsOfThatSize();
  void cellIsMeasuredFromZero();
  void textOutFillsItsCellWithTheBackground();
  void glyphsStayInsideACellShorterThanTheFace();
};

void TestQtPaintContext::fontHandlesBehaveAsADeviceContext() {
  Canvas c;
  QtPaintContext& dc = *c.context;
  QCOMPARE(dc.SelectedFont(), QtPaintContext::OwnFont);
  const FontHandle made = dc.CreateFontIndirect(Record("Courier", 15));
  QVERIFY(made != 0 && made != QtPaintContext::OwnFont);
  QCOMPARE(dc.LiveFonts(), 1);

  QCOMPARE(dc.SelectObject(made), QtPaintContext::OwnFont);
  QCOMPARE(dc.SelectObject(0), 0);           // nothing to select
  QCOMPARE(dc.SelectObject(made + 100), 0);  // never made
  QCOMPARE(dc.SelectedFont(), made);
  dc.DeleteObject(made);  // still selected: stays
  QCOMPARE(dc.LiveFonts(), 1);
  QCOMPARE(dc.SelectObject(QtPaintContext::OwnFont), made);
  dc.DeleteObject(made);
  dc.DeleteObject(QtPaintContext::OwnFont);  // the context's own: stays
  QCOMPARE(dc.LiveFonts(), 0);
  QCOMPARE(dc.SelectObject(made), 0);  // deleted
  QCOMPARE(dc.SelectedFont(), QtPaintContext::OwnFont);
}

void TestQtPaintContext::coloursStartFromThePaletteAsBbggrr() {
  Canvas c;
  QCOMPARE(c.context->GetTextColor(), ColourRef{0x563412});
  QCOMPARE(c.context->GetBkColor(), ColourRef{0xEFCDAB});
  c.context->SetTextColor(0x0000FF);
  QCOMPARE(QtPaintContext::ToQColor(c.context->GetTextColor()), QColor(Qt::red));
  QCOMPARE(QtPaintContext::ToColourRef(QColor(1, 2, 3)), ColourRef{0x030201});
}

void TestQtPaintContext::recordsBecomeFixedPitchFontsOfTheirHeight_data() {
  QTest::addColumn<QString>("face");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("cellHeight");  // -1: the font's own line
  QTest::newRow("document font") << "Courier" << 15 << 15;
  QTest::newRow("list default") << "Courier" << 10 << 10;
  QTest::newRow("restored 12") << "Courier" << 12 << 12;
  QTest::newRow("restored 24") << "Courier" << 24 << 24;
  QTest::newRow("face not installed") << "NoSuchFace Mirexa" << 15 << 15;
  QTest::newRow("proportional desktop face asked") << "Sans Serif" << 12 << 12;
  QTest::newRow("no face") << "" << 15 << 15;
  QTest::newRow("negative height is a character height") << "Courier" << -15 << -1;
  QTest::newRow("height 0 takes the list's 10") << "Courier" << 0 << 10;
  QTest::newRow("damaged height is bounded") << "Courier" << 30000 << 200;
}

// The record's height is the whole line, not the em: the font's line fits
// the cell, and the next pixel size would not.
void TestQtPaintContext::recordsBecomeFixedPitchFontsOfTheirHeight() {
  QFETCH(QString, face);
  QFETCH(int, height);
  QFETCH(int, cellHeight);
  const LogFont record = Record(face.toLatin1().constData(), height);
  const QFont font = QtPaintContext::FontFromLogFont(record);
  const QFontInfo info(font);
  QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
  if (cellHeight < 0) {
    // As in LOGFONT: the em is the height, and the line is what it gives.
    QCOMPARE(font.pixelSize(), -height);
    cellHeight = QFontMetrics(font).height();
  } else {
    QVERIFY2(QFontMetrics(font).height() <= cellHeight, qPrintable(info.family()));
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    QVERIFY2(QFontMetrics(larger).height() > cellHeight, qPrintable(info.family()));
  }
  QCOMPARE(QtPaintContext::CellHeightOf(record), cellHeight);

  Canvas c;
  c.context->SelectObject(c.context->CreateFontIndirect(record));
  QCOMPARE(c.context->GetTextExtent("0").height, cellHeight);
}

// The sizing measures other pixel sizes without making fonts of them: what
// it measures is what a font of that size has, at every size, for the
// desktop's faces and for one that stands in for a face not installed.
void TestQtPaintContext::lineHeightsAreThoseOfFontsOfThatSize() {
  for (const char* face : {"Courier", "Monospace", "Sans Serif", "Serif"}) {
    QFont font{QString::fromLatin1(face)};
    font.setPixelSize(15);
    for (int size = 1; size <= 80; ++size) {
      QFont sized = font;
      sized.setPixelSize(size);
      QCOMPARE(QtPaintContext::LineHeightAt(font, size), QFontMetrics(sized).height());
    }
  }
}

void TestQtPaintContext::cellIsMeasuredFromZero() {
  Canvas c;
  QtPaintContext& dc = *c.context;
  dc.SelectObject(dc.CreateFontIndirect(Record("Courier", 15)));
  const QFontMetrics metrics(c.painter->font(), c.painter->device());
  const mirexa::TextExtent zero = dc.GetTextExtent("0");
  QCOMPARE(zero.width, metrics.horizontalAdvance(QStringLiteral("0")));
  QCOMPARE(zero.height, 15);
  QVERIFY(zero.width > 0);
  // Fixed pitch: every byte, a substituted control byte too, is one cell.
  QCOMPARE(dc.GetTextExtent("0\x01\x80 ").width, 4 * zero.width);
  const mirexa::ClientRect client = dc.GetClientRect();
  QCOMPARE(client.right, 200);
  QCOMPARE(client.bottom, 60);
  // The context's own font keeps its own line.
  dc.SelectObject(QtPaintContext::OwnFont);
  QCOMPARE(dc.GetTextExtent("0").height, QFontMetrics(c.painter->font()).height());
}

void TestQtPaintContext::textOutFillsItsCellWithTheBackground() {
  Canvas c;
  QtPaintContext& dc = *c.context;
  dc.SelectObject(dc.CreateFontIndirect(Record("Courier", 15)));
  const mirexa::TextExtent cell = dc.GetTextExtent("0");
  dc.SetTextColor(0x0000FF);  // red
  dc.SetBkColor(0xFF0000);    // blue
  dc.TextOut(10, 5, "    ");
  dc.TextOut(10, 5 + cell.height, "WW");
  c.painter->end();

  const QRgb blue = qRgb(0, 0, 255);
  const QRgb white = qRgb(255, 255, 255);
  // Four blanks: a solid band of exactly four cells.
  for (int x = 10; x < 10 + 4 * cell.width; ++x) {
    QCOMPARE(c.image.pixel(x, 5), blue);
    QCOMPARE(c.image.pixel(x, 5 + cell.height - 1), blue);
  }
  QCOMPARE(c.image.pixel(9, 6), white);
  QCOMPARE(c.image.pixel(10 + 4 * cell.width, 6), white);
  QCOMPARE(c.image.pixel(12, 4), white);
  // Text in the text colour on the background: pixels more ink than
  // background (the strokes of a 15-pixel line are thin and antialiased).
  int red = 0;
  for (int y = 5 + cell.height; y < 5 + 2 * cell.height; ++y) {
    for (int x = 10; x < 10 + 2 * cell.width; ++x) {
      const QRgb pixel = c.image.pixel(x, y);
      red += qRed(pixel) > qBlue(pixel);
    }
  }
  QVERIFY(red > 5);
}

// A cell smaller than any line of the face (a record of height 1 or 2 from
// a settings file): the text is cut to its cell and the rows around it keep
// what they had.
void TestQtPaintContext::glyphsStayInsideACellShorterThanTheFace() {
  for (int height : {1, 2, 3}) {
    Canvas c;
    QtPaintContext& dc = *c.context;
    dc.SelectObject(dc.CreateFontIndirect(Record("Courier", height)));
    QCOMPARE(dc.GetTextExtent("0").height, height);
    dc.SetTextColor(0x0000FF);
    dc.SetBkColor(0xFF0000);
    dc.TextOut(10, 20, "WgWgWgWg");
    c.painter->end();
    int outside = 0;
    for (int y = 0; y < c.image.height(); ++y) {
      if (y >= 20 && y < 20 + height) continue;
      for (int x = 0; x < c.image.width(); ++x)
        outside += c.image.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY2(outside == 0, qPrintable(QString::number(height)));
    QCOMPARE(c.image.pixel(10, 20 + height - 1) != qRgb(255, 255, 255), true);
  }
}

MIREXA_GUI_TEST_MAIN(TestQtPaintContext)

#include "tst_qt_paint_context.moc"
