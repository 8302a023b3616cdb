#include "Settings.h"
#include <QFileInfo>
#include <QSettings>
#include <dlfcn.h>

QString InstallationSettings::libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InstallationSettings::libraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

InstallationSettings InstallationSettings::read() {
    InstallationSettings s;
    const QString ini = libraryFolder() + QStringLiteral("/navir_modulo.ini");
    QSettings file(ini, QSettings::IniFormat);
    auto value = [&](const char* env, const char* key) {
        const QString e = qEnvironmentVariable(env);
        return e.isEmpty() ? file.value(QStringLiteral("conexao/") + QLatin1String(key)).toString() : e;
    };
    s.serverName = value("NAVIR_SERVER_NAME", "server_name");
    s.userName = value("NAVIR_USER_NAME", "user_name");
    s.password = value("NAVIR_PASSWORD", "password");
    s.rolePassword = value("NAVIR_ROLE_PASSWORD", "role_password");
    return s;
}
