// A stand-in for the desktop portal's file chooser (org.freedesktop.portal
// .FileChooser) on a private session bus, so that the program's file dialogs
// can be run through Qt's portal theme the way a sandboxed or portal-only
// desktop runs them. Each OpenFile or SaveFile call is written to the log
// (one line per call: the method, then its options: the filters with their
// glob patterns and the folder it was asked to start in) and answered with
// the next line of the answers file: a path is chosen, an empty line or none
// cancels.
//
//   portal_mock LOG ANSWERS
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

// "name: pattern pattern ..." for each filter of a(sa(us)).
QString FiltersOf(const QDBusArgument& argument) {
  QStringList filters;
  argument.beginArray();
  while (!argument.atEnd()) {
    QString name;
    argument.beginStructure();
    argument >> name;
    QStringList patterns;
    argument.beginArray();
    while (!argument.atEnd()) {
      uint type = 0;
      QString pattern;
      argument.beginStructure();
      argument >> type >> pattern;
      argument.endStructure();
      patterns << QString::number(type) + u':' + pattern;
    }
    argument.endArray();
    argument.endStructure();
    filters << name.trimmed() + u'=' + patterns.join(u',');
  }
  argument.endArray();
  return filters.join(u';');
}

class FileChooser : public QDBusVirtualObject {
 public:
  FileChooser(QString log, QString answers) : log_(std::move(log)) {
    QFile file(answers);
    if (file.open(QIODevice::ReadOnly)) answers_ = QString::fromUtf8(file.readAll()).split(u'\n');
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == u"org.freedesktop.DBus.Properties" && message.member() == u"Get") {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(3)))));
      return true;
    }
    if (message.interface() != u"org.freedesktop.portal.FileChooser") return false;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3) return false;

    QString line = message.member();
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments[2]);
    if (options.contains(QStringLiteral("filters")))
      line += QStringLiteral(" filters=[") +
              FiltersOf(options.value(QStringLiteral("filters")).value<QDBusArgument>()) + u']';
    if (options.contains(QStringLiteral("current_folder"))) {
      QByteArray folder = options.value(QStringLiteral("current_folder")).toByteArray();
      if (folder.endsWith('\0')) folder.chop(1);
      line += QStringLiteral(" folder=") + QString::fromUtf8(folder);
    }
    QFile log(log_);
    if (log.open(QIODevice::Append)) log.write((line + u'\n').toUtf8());

    const QString handle =
        QStringLiteral("/org/freedesktop/portal/desktop/request/mock/r%1").arg(++calls_);
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));

    const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
    QDBusMessage response = QDBusMessage::createSignal(
        handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    QVariantMap results;
    if (!answer.isEmpty())
      results.insert(QStringLiteral("uris"), QStringList{QUrl::fromLocalFile(answer).toString()});
    response << uint(answer.isEmpty() ? 1 : 0) << results;
    // The program listens for the answer once the call has returned; the
    // answer is sent again a little later in case it was not listening yet
    // (a request that has been answered no longer hears it).
    const int call = calls_;
    for (int delay : {150, 600, 1500}) {
      QTimer::singleShot(delay, [this, call, response, connection] {
        if (call == calls_) QDBusConnection(connection).send(response);
      });
    }
    return true;
  }

 private:
  QString log_;
  QStringList answers_;
  int calls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: portal_mock LOG ANSWERS\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  FileChooser chooser(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &chooser) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "portal_mock: cannot take the portal's name on the session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
