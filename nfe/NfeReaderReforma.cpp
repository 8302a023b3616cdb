#include "NfeReaderPrivate.h"
#include <QCoreApplication>
#include <QRegularExpression>

namespace nfe::reforma {

namespace {

bool digitos(const QString& s, int n) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() == n && re.match(s).hasMatch();
}

// The layout's decimals: digits, a point and at most a few decimal places; no sign, no comma.
bool decimal(const QString& s, double& out) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,15}(\\.[0-9]{1,6})?$"));
    if (!re.match(s).hasMatch()) return false;
    out = s.toDouble();
    return true;
}

// Reads the values of a tree into doubles, collecting the ones that are not decimals.
class Valores {
public:
    Valores(const Arvore& a, const QString& grupo, QStringList& erros) : a_(a), grupo_(grupo), erros_(erros) {}
    bool tem(const QString& path) const {
        simples(path);
        return a_.values.contains(path);
    }
    QString texto(const QString& path) const {
        simples(path);
        return a_.values.value(path);
    }
    double operator()(const QString& path) const {
        simples(path);
        const auto it = a_.values.constFind(path);
        if (it == a_.values.cend()) return 0;
        double v = 0;
        if (!decimal(*it, v)) erros_ << QCoreApplication::translate("nfe::Reforma", "o valor %1/%2 \"%3\" não é um número decimal").arg(grupo_, path, *it);
        return v;
    }
    bool grupo(const QString& prefix) const {
        for (auto it = a_.seen.cbegin(); it != a_.seen.cend(); ++it)
            if (*it == prefix || it->startsWith(prefix + u'/')) return true;
        return false;
    }

private:
    // A simple value holds text only: an element inside it refuses the file, as anywhere in the
    // NF-e, rather than reading the value as absent.
    void simples(const QString& path) const {
        const auto it = a_.compound.constFind(path);
        if (it == a_.compound.cend()) return;
        throw ReadError(QCoreApplication::translate("Navir", "O valor de <%1> traz o elemento <%2> dentro dele; um valor simples da NF-e só tem texto e o arquivo foi recusado.")
                            .arg(path.section(u'/', -1), *it));
    }

    const Arvore& a_;
    QString grupo_;
    QStringList& erros_;
};

void leIbsCbs(const Arvore& a, Item& it, QStringList& erros) {
    IbsCbs& g = it.ibscbs;
    g.present = true;
    const Valores v(a, QStringLiteral("IBSCBS"), erros);
    for (const QString& t : a.twice)
        erros << (t == u"IBSCBS" ? QCoreApplication::translate("nfe::Reforma", "o grupo IBSCBS aparece mais de uma vez") : QCoreApplication::translate("nfe::Reforma", "o elemento IBSCBS/%1 aparece mais de uma vez").arg(t));
    g.cst = v.texto(QStringLiteral("CST"));
    g.cClassTrib = v.texto(QStringLiteral("cClassTrib"));
    if (g.cst.isEmpty()) erros << QCoreApplication::translate("nfe::Reforma", "o grupo IBSCBS não traz o CST");
    else if (!digitos(g.cst, 3)) erros << QCoreApplication::translate("nfe::Reforma", "o CST do IBS/CBS \"%1\" deve ter três dígitos").arg(g.cst);
    if (g.cClassTrib.isEmpty()) erros << QCoreApplication::translate("nfe::Reforma", "o grupo IBSCBS não traz a classificação tributária (cClassTrib)");
    else if (!digitos(g.cClassTrib, 6)) erros << QCoreApplication::translate("nfe::Reforma", "a classificação tributária \"%1\" deve ter seis dígitos").arg(g.cClassTrib);
    else if (digitos(g.cst, 3) && !g.cClassTrib.startsWith(g.cst))
        erros << QCoreApplication::translate("nfe::Reforma", "a classificação tributária %1 não começa pelo CST %2").arg(g.cClassTrib, g.cst);
    for (const char* var : {"gIBSCBS", "gIBSCBSMono", "gTransfCred", "gAjusteCompet"})
        if (v.grupo(QLatin1String(var))) {
            if (g.variant.isEmpty()) g.variant = QLatin1String(var);
            else erros << QCoreApplication::translate("nfe::Reforma", "o grupo IBSCBS traz %1 e %2; só um deles é permitido").arg(g.variant, QLatin1String(var));
        }
    if (g.variant == u"gIBSCBS") {
        g.vBC = v(QStringLiteral("gIBSCBS/vBC"));
        g.pIBSUF = v(QStringLiteral("gIBSCBS/gIBSUF/pIBSUF"));
        g.vIBSUF = v(QStringLiteral("gIBSCBS/gIBSUF/vIBSUF"));
        g.pIBSMun = v(QStringLiteral("gIBSCBS/gIBSMun/pIBSMun"));
        g.vIBSMun = v(QStringLiteral("gIBSCBS/gIBSMun/vIBSMun"));
        g.vIBS = v.tem(QStringLiteral("gIBSCBS/vIBS")) ? v(QStringLiteral("gIBSCBS/vIBS")) : g.vIBSUF + g.vIBSMun;
        g.pCBS = v(QStringLiteral("gIBSCBS/gCBS/pCBS"));
        g.vCBS = v(QStringLiteral("gIBSCBS/gCBS/vCBS"));
        g.reduced = v.grupo(QStringLiteral("gIBSCBS/gIBSUF/gRed")) || v.grupo(QStringLiteral("gIBSCBS/gIBSMun/gRed")) ||
                    v.grupo(QStringLiteral("gIBSCBS/gCBS/gRed"));
        // the rates and reductions of gRed are checked as decimals too
        for (const char* r : {"gIBSCBS/gIBSUF/gRed/pRedAliq", "gIBSCBS/gIBSUF/gRed/pAliqEfet", "gIBSCBS/gIBSMun/gRed/pRedAliq",
                              "gIBSCBS/gIBSMun/gRed/pAliqEfet", "gIBSCBS/gCBS/gRed/pRedAliq", "gIBSCBS/gCBS/gRed/pAliqEfet"})
            v(QLatin1String(r));
    } else if (g.variant == u"gIBSCBSMono") {
        g.vIBS = v(QStringLiteral("gIBSCBSMono/vTotIBSMonoItem"));
        g.vCBS = v(QStringLiteral("gIBSCBSMono/vTotCBSMonoItem"));
    } else if (g.variant == u"gTransfCred") {
        g.vIBS = v(QStringLiteral("gTransfCred/vIBS"));
        g.vCBS = v(QStringLiteral("gTransfCred/vCBS"));
    }
    // presumed credit: its own group beside the amounts (inside gIBSCBS in the first layouts)
    for (const QString& base : {QStringLiteral("gCredPresOper"), QStringLiteral("gIBSCBS/gCredPresOper")}) {
        if (!v.grupo(base)) continue;
        g.cCredPres = v.texto(base + QStringLiteral("/cCredPres"));
        g.vCredPresIBS = v(base + QStringLiteral("/gIBSCredPres/vCredPres"));
        g.vCredPresCBS = v(base + QStringLiteral("/gCBSCredPres/vCredPres"));
        if (g.cCredPres.isEmpty()) g.cCredPres = QStringLiteral("?");
    }
}

void leIs(const Arvore& a, Item& it, QStringList& erros) {
    ImpostoSeletivo& s = it.is;
    s.present = true;
    const Valores v(a, QStringLiteral("IS"), erros);
    for (const QString& t : a.twice)
        erros << (t == u"IS" ? QCoreApplication::translate("nfe::Reforma", "o grupo IS aparece mais de uma vez") : QCoreApplication::translate("nfe::Reforma", "o elemento IS/%1 aparece mais de uma vez").arg(t));
    s.cst = v.texto(QStringLiteral("CSTIS"));
    s.cClassTrib = v.texto(QStringLiteral("cClassTribIS"));
    if (!s.cst.isEmpty() && !digitos(s.cst, 3)) erros << QCoreApplication::translate("nfe::Reforma", "o CST do Imposto Seletivo \"%1\" deve ter três dígitos").arg(s.cst);
    if (!s.cClassTrib.isEmpty() && !digitos(s.cClassTrib, 6))
        erros << QCoreApplication::translate("nfe::Reforma", "a classificação do Imposto Seletivo \"%1\" deve ter seis dígitos").arg(s.cClassTrib);
    s.vIS = v(QStringLiteral("vIS"));
}

} // namespace

void leItem(const Bruto& bruto, Item& it) {
    QStringList erros;
    if (bruto.ibscbs.present) {
        leIbsCbs(bruto.ibscbs, it, erros);
        it.ibscbs.faulty = !erros.isEmpty();
    }
    if (bruto.is.present) leIs(bruto.is, it, erros);
    if (!bruto.pCredSN.isEmpty() || !bruto.vCredICMSSN.isEmpty()) {
        it.credSN = true;
        if (!bruto.pCredSN.isEmpty() && !decimal(bruto.pCredSN, it.pCredSN))
            erros << QCoreApplication::translate("nfe::Reforma", "o valor pCredSN \"%1\" não é um número decimal").arg(bruto.pCredSN);
        if (!bruto.vCredICMSSN.isEmpty() && !decimal(bruto.vCredICMSSN, it.vCredICMSSN))
            erros << QCoreApplication::translate("nfe::Reforma", "o valor vCredICMSSN \"%1\" não é um número decimal").arg(bruto.vCredICMSSN);
    }
    if (erros.isEmpty()) return;
    const QString label = it.nItem > 0 ? QString::number(it.nItem) : QStringLiteral("?");
    for (const QString& e : erros) it.problems << QCoreApplication::translate("nfe::Reforma", "Item %1: %2.").arg(label, e);
}

void leTotal(const Arvore& total, Invoice& inv) {
    IbsCbsTotal& t = inv.ibscbsTot;
    QStringList erros;
    const Valores v(total, QStringLiteral("total"), erros);
    if (v.grupo(QStringLiteral("ISTot"))) t.vIS = v(QStringLiteral("ISTot/vIS"));
    if (!v.grupo(QStringLiteral("IBSCBSTot"))) {
        t.problems = erros;
        return;
    }
    t.present = true;
    for (const QString& d : total.twice)
        if (d.startsWith(QLatin1String("IBSCBSTot"))) erros << QCoreApplication::translate("nfe::Reforma", "o elemento total/%1 aparece mais de uma vez").arg(d);
    t.vBC = v(QStringLiteral("IBSCBSTot/vBCIBSCBS"));
    t.vIBS = v(QStringLiteral("IBSCBSTot/gIBS/vIBS"));
    t.vCBS = v(QStringLiteral("IBSCBSTot/gCBS/vCBS"));
    t.vCredPresIBS = v(QStringLiteral("IBSCBSTot/gIBS/vCredPres"));
    t.vCredPresCBS = v(QStringLiteral("IBSCBSTot/gCBS/vCredPres"));
    t.mono = v.grupo(QStringLiteral("IBSCBSTot/gMono"));
    t.vIBSMono = v(QStringLiteral("IBSCBSTot/gMono/vIBSMono"));
    t.vCBSMono = v(QStringLiteral("IBSCBSTot/gMono/vCBSMono"));
    for (const QString& e : erros) t.problems << QCoreApplication::translate("nfe::Reforma", "Totais: %1.").arg(e);
}

} // namespace nfe::reforma
