#pragma once
#include <QString>

// Settings of the installation that the module never carries in its code: the server, user and
// password of a connection by its own login and the database role's password. Read from the
// environment (NAVIR_SERVER_NAME, NAVIR_USER_NAME, NAVIR_PASSWORD, NAVIR_ROLE_PASSWORD), else from
// navir_modulo.ini beside the module's library ([conexao] server_name, user_name, password,
// role_password). Values are never logged or shown.
struct InstallationSettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    static InstallationSettings read();
    static QString libraryFolder();
};
