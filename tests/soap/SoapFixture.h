#pragma once
#include "WebServices.h"
#include "soap/Registry.h"
#include "soap/Serializer.h"
#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

long LiveAllocations();

// Every unit registered, as after the module's load.
class Soap : public ::testing::Test {
protected:
    void SetUp() override { webservices::RegisterAll(); }

    static const soap::InterfaceInfo& itf(const char* unit, const char* name) {
        const soap::InterfaceInfo* i = soap::Registry::instance().findInterface(QString::fromUtf8(unit), QString::fromUtf8(name));
        if (!i) throw std::runtime_error(std::string("interface not registered: ") + name);
        return *i;
    }
    static const soap::OperationInfo& op(const soap::InterfaceInfo& i, const char* name) {
        const soap::OperationInfo* o = i.operation(QString::fromUtf8(name));
        if (!o) throw std::runtime_error(std::string("operation not registered: ") + name);
        return *o;
    }
};

// A message as a list of events with names and QName values resolved to {namespace}name, so
// that prefixes and namespace declarations do not matter.
inline QStringList canonical(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    QList<QHash<QString, QString>> scopes{{}};
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QHash<QString, QString> scope = scopes.last();
            for (const auto& d : r.namespaceDeclarations()) scope.insert(d.prefix().toString(), d.namespaceUri().toString());
            scopes << scope;
            QStringList attrs;
            for (const auto& a : r.attributes()) {
                QString v = a.value().toString();
                const QString local = a.name().toString();
                if ((local == QLatin1String("type") || local == QLatin1String("arrayType")) && v.contains(u':')) {
                    const QString p = v.section(u':', 0, 0);
                    v = u'{' + scope.value(p) + u'}' + v.section(u':', 1);
                }
                attrs << QStringLiteral("{%1}%2=%3").arg(a.namespaceUri(), local, v);
            }
            attrs.sort();
            out << QStringLiteral("<{%1}%2 %3>").arg(r.namespaceUri(), r.name(), attrs.join(u' '));
        } else if (r.isEndElement()) {
            scopes.removeLast();
            out << QStringLiteral("</>");
        } else if (r.isCharacters() && !r.isWhitespace()) {
            if (!out.isEmpty() && out.last().startsWith(QLatin1String("text:"))) out.last() += r.text();
            else out << QStringLiteral("text:") + r.text().toString();
        }
    }
    if (r.hasError()) out << QStringLiteral("ERROR ") + r.errorString();
    return out;
}

// Children (local names) of the first element named `name`.
inline QStringList childrenOf(const QByteArray& xml, const QString& name) {
    QXmlStreamReader r(xml);
    QStringList out;
    int depth = 0, inside = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (inside < 0 && r.name() == name) inside = depth;
            else if (inside > 0 && depth == inside + 1) out << r.name().toString();
        } else if (r.isEndElement()) {
            if (depth == inside) return out;
            --depth;
        }
    }
    return out;
}

// Text of the first element named `name`.
inline QString textOf(const QByteArray& xml, const QString& name) {
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == name) return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QStringLiteral("<absent>");
}
