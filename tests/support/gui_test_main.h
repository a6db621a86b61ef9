// The main function of a widget test: QTEST_MAIN with HOME, the XDG
// directories and SETTING in a temporary directory, so that no test reads or
// writes the user's own files, and the offscreen platform unless another is
// asked for.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#define MIREXA_GUI_TEST_MAIN(TestClass)                                                          \
  int main(int argc, char** argv) {                                                              \
    QTemporaryDir home;                                                                          \
    if (!home.isValid()) return 1;                                                               \
    const QByteArray path = QFile::encodeName(home.path());                                      \
    qputenv("HOME", path);                                                                       \
    qputenv("SETTING", path);                                                                    \
    qputenv("XDG_CONFIG_HOME", path + "/.config");                                               \
    qputenv("XDG_DATA_HOME", path + "/.local/share");                                            \
    qputenv("XDG_CACHE_HOME", path + "/.cache");                                                 \
    qputenv("XDG_RUNTIME_DIR", path);                                                            \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                                \
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);                                     \
    TestClass test;                                                                              \
    return QTest::qExec(&test, argc, argv);                                                      \
  }
