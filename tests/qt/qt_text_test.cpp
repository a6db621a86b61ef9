// File names on screen and back: the bytes of a path that a file dialog
// chose, and captions shortened in the middle.
#include "qt/qt_text.h"

#include <sys/stat.h>

#include <QFile>
#include <QFontMetrics>
#include <QtTest>
#include <cstdio>
#include <string>

#include "support/gui_test_main.h"
#include "support/qt_temp_dir.h"
#include "system/posix_file_ops.h"

namespace mirexa {

namespace {

QByteArray Bytes(const std::string& s) { return QByteArray::fromStdString(s); }

bool Touch(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

class QtTextTest : public QObject {
  Q_OBJECT

 private slots:
  void chosenPathsKeepTheirBytes() {
    test::QtTempDir dir;
    PosixFileOps files;
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/";
    // One name that is no UTF-8 alone of its look, two that look alike, one
    // whose UTF-8 bytes spell U+FFFD itself, a folder that is no UTF-8.
    for (const char* name : {"caf\xe9.MRX", "a\xe8.mrx", "a\xe9.mrx", "real\xef\xbf\xbd.mrx"})
      QVERIFY(Touch(folder + name));
    QVERIFY(QDir().mkpath(QFile::decodeName(Bytes(folder))));
    QCOMPARE(::mkdir((folder + "d\xff").c_str(), 0700), 0);
    QVERIFY(Touch(folder + "d\xff/x.mrx"));

    const QString shown = QFile::decodeName(Bytes(folder));
    const QString bad = QString(QChar(0xFFFD));
    struct {
      const char* label;
      QString chosen;
      std::string preset;
      std::string bytes;
    } cases[] = {
        {"a UTF-8 name is its bytes", shown + QString::fromUtf16(u"caf\u00e9.mrx"), "*.MRX",
         "caf\xc3\xa9.mrx"},
        {"the one entry that shows so", shown + "caf" + bad + ".MRX", "*.MRX", "caf\xe9.MRX"},
        {"the preset's own name, accepted unchanged", shown + "a" + bad + ".mrx",
         folder + "a\xe9.mrx", "a\xe9.mrx"},
        {"the preset's name, in a folder where it is new", shown + "d" + bad + "/a" + bad + ".mrx",
         folder + "a\xe8.mrx", "d\xff/a\xe8.mrx"},
        {"two entries show so and no preset: as typed", shown + "a" + bad + ".mrx", "*.MRX",
         "a\xef\xbf\xbd.mrx"},
        {"a name spelling U+FFFD is that name", shown + "real" + bad + ".mrx", "*.MRX",
         "real\xef\xbf\xbd.mrx"},
        {"a folder that is no UTF-8", shown + "d" + bad + "/x.mrx", "*.MRX", "d\xff/x.mrx"},
    };
    for (const auto& c : cases) {
      QCOMPARE(Bytes(ChosenPathBytes(c.chosen, {}, c.preset, files)), Bytes(folder + c.bytes));
      // The URL of Qt's own dialog carries no more than the text.
      QCOMPARE(Bytes(ChosenPathBytes(c.chosen, {QUrl::fromLocalFile(c.chosen)}, c.preset, files)),
               Bytes(folder + c.bytes));
    }

    // A dialog that kept the bytes in its URL is taken at its word.
    const QUrl exact(QStringLiteral("file:///tmp/caf%E9%20x%25.MRX"));
    QCOMPARE(
        Bytes(ChosenPathBytes(QString::fromUtf16(u"/tmp/caf\uFFFD x%.MRX"), {exact}, "", files)),
        QByteArray("/tmp/caf\xe9 x%.MRX"));
    // Another scheme's URL says nothing; the text is taken.
    QCOMPARE(Bytes(ChosenPathBytes(QStringLiteral("/tmp/a.mrx"),
                                   {QUrl(QStringLiteral("https://example.org/b.mrx"))}, "", files)),
             QByteArray("/tmp/a.mrx"));
  }

  // The program's text of a name is the one Qt's file dialog shows for it,
  // or the way back could not find the name that the dialog showed.
  void namesShowAsQtDecodesThem() {
    const char* names[] = {"plain.mrx",
                           "caf\xc3\xa9",
                           "caf\xe9",
                           "\xff\xfe",
                           "\xc0\x80",
                           "\xed\xa0\x80",
                           "\xf4\x90\x80\x80",
                           "\xe2\x82",
                           "\xe2\x82x",
                           "\xef\xbb\xbf"
                           "abc",
                           "a\xef\xbb\xbf",
                           "\xef\xbf\xbe",
                           "\xf0\x9f\x98\x80",
                           "\x80\xbf",
                           "\xf5\x80\x80\x80"};
    for (const char* name : names) QCOMPARE(FileNameText(name), QFile::decodeName(name));
  }

  void captionsShortenInTheMiddleKeepingTheName() {
    const QFontMetrics metrics(QApplication::font());
    const QString folders = QStringLiteral("/home/someone/projects/translation/glossaries/2024");
    const QString path = folders + QStringLiteral("/medicine.mrx");
    const QString ellipsis(QChar(0x2026));
    const int full = metrics.horizontalAdvance(path);
    const int nameOnly = metrics.horizontalAdvance(ellipsis + "/medicine.mrx");

    QCOMPARE(ElidedCaption(path, metrics, full), path);
    QCOMPARE(ElidedCaption(QString(), metrics, 0), QString());

    for (const QString& caption : {path, "<" + path + ">"}) {
      const QString tail = caption.endsWith(u'>') ? "/medicine.mrx>" : "/medicine.mrx";
      const int tailOnly = metrics.horizontalAdvance(ellipsis + tail);
      for (int width : {full * 3 / 4, full / 2, tailOnly + 5}) {
        const QString shown = ElidedCaption(caption, metrics, width);
        QVERIFY2(shown.endsWith(ellipsis + tail), qPrintable(shown));
        if (width >= full / 2) QVERIFY(shown.startsWith(caption.left(6)));
        QVERIFY(metrics.horizontalAdvance(shown) <= width);
      }
    }
    // A wider bar keeps more of the start of the path.
    QVERIFY(ElidedCaption(path, metrics, full * 3 / 4).size() >
            ElidedCaption(path, metrics, full / 2).size());
    // Too narrow even for the name: the name itself loses its middle.
    const QString tight = ElidedCaption(path, metrics, nameOnly / 2);
    QVERIFY(tight.contains(ellipsis));
    QVERIFY(metrics.horizontalAdvance(tight) <= nameOnly / 2);
    // A caption without folders is shortened in its middle.
    const QString word = QStringLiteral("averyveryverylongglossaryname.mrx");
    const QString shownWord = ElidedCaption(word, metrics, metrics.horizontalAdvance(word) / 2);
    QVERIFY(shownWord.startsWith(u'a') && shownWord.endsWith(QStringLiteral("x")));
    QVERIFY(shownWord.contains(ellipsis));
  }

  void windowListCaptionsFitAndMakeNoMnemonic() {
    QWidget menu;
    const QFontMetrics metrics(menu.font());
    const QString longPath = "/" + QString(200, u'd') + "/R&D.mrx";
    const QString shown = WindowListCaption(longPath, menu);
    QVERIFY2(shown.endsWith(QStringLiteral("/R&&D.mrx")), qPrintable(shown));
    QVERIFY(metrics.horizontalAdvance(QString(shown).replace("&&", "&")) <=
            60 * metrics.averageCharWidth());
    QCOMPARE(WindowListCaption(QStringLiteral("/tmp/a&b.mrx"), menu),
             QStringLiteral("/tmp/a&&b.mrx"));
  }
};

}  // namespace mirexa

MIREXA_GUI_TEST_MAIN(mirexa::QtTextTest)
#include "qt_text_test.moc"
