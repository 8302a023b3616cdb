#include "Manifestacao.h"
#include "Evento.h"
#include "data/Errors.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>

namespace dfe {

namespace {

data::ParamValue num(const char* nome, qint64 v) { return {QString::fromLatin1(nome), double(v), data::FieldType::Float}; }
data::ParamValue txt(const char* nome, const QString& v) {
    return {QString::fromLatin1(nome), v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v), data::FieldType::String};
}
qint64 inteiro(const QVariant& v) { return v.isNull() ? 0 : qint64(v.toDouble()); }

template <class F> void emTransacao(data::Connection& c, F&& f) {
    c.startTransaction();
    try {
        f();
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

struct TipoEvento {
    Manifestacao m;
    const char* codigo;
    const char* descricao;  // descEvento of the schema (e210200 … e210240)
    const char* nome;
    const char* palavra;
    // Days from the NF-e's authorisation. Ajuste SINIEF 07/2005, cláusula décima quinta-C, as
    // changed by Ajuste SINIEF 44/2020: conclusive events within 180 days; the ciência within 10
    // days (NT 2020.001). NT 2020.001 v1.50 (Ajuste SINIEF 43/2023): each conclusive event may be
    // registered twice and the last one counts.
    int dias;
};
const TipoEvento kTipos[] = {
    {Manifestacao::Ciencia, "210210", "Ciencia da Operacao", "Ciência da operação", "ciencia", 10},
    {Manifestacao::Confirmacao, "210200", "Confirmacao da Operacao", "Confirmação da operação", "confirmacao", 180},
    {Manifestacao::Desconhecimento, "210220", "Desconhecimento da Operacao", "Desconhecimento da operação", "desconhecimento", 180},
    {Manifestacao::NaoRealizada, "210240", "Operacao nao Realizada", "Operação não realizada", "nao-realizada", 180},
};
constexpr int kOcorrenciasConclusivas = 2;
constexpr qint64 kDia = 86400;

const TipoEvento& tipo(Manifestacao m) {
    for (const TipoEvento& t : kTipos)
        if (t.m == m) return t;
    return kTipos[0];
}

QString dataLocal(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

QString codigoEvento(Manifestacao m) { return QString::fromLatin1(tipo(m).codigo); }
QString descricaoEvento(Manifestacao m) { return QString::fromLatin1(tipo(m).descricao); }
QString nomeManifestacao(Manifestacao m) { return QString::fromUtf8(tipo(m).nome); }
int diasDoPrazo(Manifestacao m) { return tipo(m).dias; }
bool conclusiva(Manifestacao m) { return m != Manifestacao::Ciencia; }

std::optional<Manifestacao> manifestacaoDoNome(const QString& nome) {
    for (const TipoEvento& t : kTipos)
        if (nome == QLatin1String(t.palavra)) return t.m;
    return std::nullopt;
}
std::optional<Manifestacao> manifestacaoDoCodigo(const QString& tp) {
    for (const TipoEvento& t : kTipos)
        if (tp == QLatin1String(t.codigo)) return t.m;
    return std::nullopt;
}

QString validaJustificativa(Manifestacao m, const QString& j) {
    const bool aceita = m == Manifestacao::Desconhecimento || m == Manifestacao::NaoRealizada;
    if (!aceita) {
        if (j.isEmpty()) return {};
        return QStringLiteral("A %1 não leva justificativa; ela só vale para o desconhecimento e a operação não realizada.").arg(nomeManifestacao(m).toLower());
    }
    if (j.isEmpty()) {
        if (m == Manifestacao::Desconhecimento) return {};
        return QStringLiteral("Informe a justificativa da operação não realizada, de %1 a %2 caracteres.").arg(kJustificativaMinima).arg(kJustificativaMaxima);
    }
    if (j != j.trimmed())
        return QStringLiteral("A justificativa não pode começar nem terminar com espaços; retire-os e envie de novo.");
    for (const QChar ch : j)
        if (ch.category() == QChar::Other_Control)
            return QStringLiteral("A justificativa não pode ter quebras de linha nem tabulações; escreva-a numa linha só.");
    const qsizetype n = j.toUcs4().size();
    if (n < kJustificativaMinima)
        return QStringLiteral("A justificativa tem %1 caracteres; escreva pelo menos %2.").arg(n).arg(kJustificativaMinima);
    if (n > kJustificativaMaxima)
        return QStringLiteral("A justificativa tem %1 caracteres; o máximo é %2.").arg(n).arg(kJustificativaMaxima);
    return {};
}

Prazo calculaPrazo(qint64 autorizacao, bool cienciaRegistrada, bool conclusivaRegistrada, qint64 agora) {
    Prazo p;
    if (conclusivaRegistrada || autorizacao <= 0) return p;
    p.aplica = true;
    const bool ciencia = !cienciaRegistrada && agora <= autorizacao + diasDoPrazo(Manifestacao::Ciencia) * kDia;
    p.devido = ciencia ? Manifestacao::Ciencia : Manifestacao::Confirmacao;
    p.limite = autorizacao + diasDoPrazo(p.devido) * kDia;
    const qint64 falta = p.limite - agora;
    p.vencido = falta < 0;
    p.diasRestantes = int(falta >= 0 ? (falta + kDia - 1) / kDia : -((-falta + kDia - 1) / kDia));
    p.proximo = !p.vencido && falta <= kDiasPrazoProximo * kDia;
    return p;
}

QString EstadoManifestacao::texto() const {
    QString s;
    if (conclusiva) s = nomeManifestacao(*conclusiva);
    else if (ciencia) s = nomeManifestacao(Manifestacao::Ciencia);
    else s = QStringLiteral("Sem manifestação");
    if (emEnvio) s += QStringLiteral(" (envio sem resposta)");
    else if (!ultimaRecusa.isEmpty()) s += QStringLiteral(" (recusada: %1)").arg(ultimaRecusa);
    return s;
}

namespace {

// What is known of one key: the events registered (here or seen in the distribution, sent by
// another system) and the attempts of this module.
struct Registro {
    Manifestacao m;
    int sequencia;
    qint64 quando;
    QString protocolo, dhReg;
    qint64 lote = 0;  // within one second, the later batch was sent later
    bool depoisDe(const Registro& o) const { return quando != o.quando ? quando > o.quando : lote >= o.lote; }
};
struct Tentativa {
    Manifestacao m;
    int sequencia;
    QString situacao;
    int cStat;
    QString xMotivo;
    qint64 quando;
};
struct Historico {
    std::vector<Registro> registros;
    std::vector<Tentativa> tentativas;  // in the order made
    bool ciencia() const {
        return std::any_of(registros.begin(), registros.end(), [](const Registro& r) { return r.m == Manifestacao::Ciencia; });
    }
    const Registro* ultimaConclusiva() const {
        const Registro* u = nullptr;
        for (const Registro& r : registros)
            if (conclusiva(r.m) && (!u || r.depoisDe(*u))) u = &r;
        return u;
    }
    const Registro* ultimo() const {
        const Registro* u = nullptr;
        for (const Registro& r : registros)
            if (!u || r.depoisDe(*u)) u = &r;
        return u;
    }
    int maiorSequencia(Manifestacao m) const {
        int s = 0;
        for (const Registro& r : registros)
            if (r.m == m) s = std::max(s, r.sequencia);
        return s;
    }
};

struct Nota {
    bool cancelada = false;
    qint64 autorizacao = 0;
};

qint64 segundos(const QString& iso) {
    const QDateTime t = QDateTime::fromString(iso.trimmed(), Qt::ISODate);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

// The authorisation (dhRecbto of the summary or of the full NF-e's protocol); the issue date when absent.
qint64 autorizacaoDe(const QByteArray& xml, const QString& emissao) {
    const int i = int(xml.indexOf("<dhRecbto>"));
    if (i >= 0) {
        const int f = int(xml.indexOf("</dhRecbto>", i));
        if (f > i) {
            const qint64 s = segundos(QString::fromUtf8(xml.mid(i + 10, f - i - 10)));
            if (s > 0) return s;
        }
    }
    return segundos(emissao);
}

std::map<QString, Nota> leNotas(data::Connection& c, int empresa, const QString& chave = {}) {
    std::map<QString, Nota> out;
    data::ParamValues p{num("E", empresa)};
    QString sql = QStringLiteral("SELECT N.CHAVE, N.CANCELADA, N.DATA_EMISSAO, D.XML FROM NAVIR_FIS.DFE_NFE N LEFT JOIN NAVIR_FIS.DFE_DOCUMENTO D "
                                 "ON D.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND D.NSU = NVL(N.NSU_RESUMO, N.NSU_COMPLETA) WHERE N.CODIGO_EMPRESA = :E");
    if (!chave.isNull()) {
        sql += QStringLiteral(" AND N.CHAVE = :C");
        p.push_back(txt("C", chave));
    }
    for (const auto& l : linhas(c, sql, p)) {
        Nota n;
        n.cancelada = inteiro(l[1]) == 1;
        n.autorizacao = autorizacaoDe(l[3].toByteArray(), l[2].toString());
        out[l[0].toString()] = n;
    }
    return out;
}

std::map<QString, Historico> leHistorico(data::Connection& c, int empresa, const QString& chave = {}) {
    std::map<QString, Historico> out;
    data::ParamValues p{num("E", empresa)};
    const QString filtro = chave.isNull() ? QString() : QStringLiteral(" AND CHAVE = :C");
    if (!chave.isNull()) p.push_back(txt("C", chave));
    for (const auto& l : linhas(c, QStringLiteral("SELECT CHAVE, TIPO_EVENTO, SEQUENCIA, SITUACAO, CSTAT, XMOTIVO, PROTOCOLO, DH_REG_EVENTO, "
                                                  "NVL(RESPONDIDO_EM, ENVIADO_EM), ID_LOTE FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE CODIGO_EMPRESA = :E") +
                                       filtro + QStringLiteral(" ORDER BY 9, 10"),
                                p)) {
        const auto m = manifestacaoDoCodigo(l[1].toString());
        if (!m) continue;
        Historico& h = out[l[0].toString()];
        const QString sit = l[3].toString();
        const qint64 quando = inteiro(l[8]);
        if (sit == QLatin1String("R") || sit == QLatin1String("D"))
            h.registros.push_back({*m, int(inteiro(l[2])), quando, l[6].toString(), l[7].toString(), inteiro(l[9])});
        h.tentativas.push_back({*m, int(inteiro(l[2])), sit, int(inteiro(l[4])), l[5].toString(), quando});
    }
    // the recipient's events the distribution brought (some other system may have sent them)
    for (const auto& l : linhas(c, QStringLiteral("SELECT CHAVE, TIPO_EVENTO, SEQUENCIA, PROTOCOLO, DATA_EVENTO FROM NAVIR_FIS.DFE_EVENTO "
                                                  "WHERE CODIGO_EMPRESA = :E AND TIPO_EVENTO IN ('210200', '210210', '210220', '210240')") +
                                       filtro,
                                p)) {
        const auto m = manifestacaoDoCodigo(l[1].toString());
        Historico& h = out[l[0].toString()];
        const int seq = int(inteiro(l[2]));
        const bool conhecido = std::any_of(h.registros.begin(), h.registros.end(), [&](const Registro& r) { return r.m == *m && r.sequencia == seq; });
        if (!conhecido) h.registros.push_back({*m, seq, segundos(l[4].toString()), l[3].toString(), l[4].toString()});
    }
    return out;
}

EstadoManifestacao estado(const QString& chave, const Nota& n, const Historico& h, qint64 agora) {
    EstadoManifestacao e;
    e.chave = chave;
    e.autorizacao = n.autorizacao;
    e.ciencia = h.ciencia();
    if (const Registro* r = h.ultimaConclusiva()) e.conclusiva = r->m;
    if (const Registro* r = h.ultimo()) {
        e.protocolo = r->protocolo;
        e.dhRegEvento = r->dhReg;
    }
    for (const Tentativa& t : h.tentativas)
        if (t.situacao == QLatin1String("E")) e.emEnvio = true;
    if (!h.tentativas.empty()) {
        const Tentativa& t = h.tentativas.back();
        e.ultimoCStat = t.cStat;
        if (t.situacao == QLatin1String("X")) e.ultimaRecusa = QStringLiteral("%1 - %2").arg(t.cStat).arg(t.xMotivo);
    }
    if (!n.cancelada) e.prazo = calculaPrazo(n.autorizacao, e.ciencia, e.conclusiva.has_value(), agora);
    return e;
}

// One session at a time sends events for a company: on PostgreSQL a session advisory lock (freed
// when the session ends, however it ends); on the embedded file a lease that expires by itself.
class TravaEventos {
public:
    TravaEventos(data::Connection& c, int empresa, qint64 agora) : c_(c), empresa_(empresa) {
        auto ocupado = [] {
            return DfeError(DfeError::Ocupado, QStringLiteral("Outra estação (ou outra janela) está enviando manifestações desta empresa agora. "
                                                              "Espere ela terminar; o que ela registrar aparece como já feito."));
        };
        pg_ = c.driverName() == QLatin1String("POSTGRESQL");
        if (pg_) {
            const auto r = linhas(c, QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(1145455922, :E) THEN 1 ELSE 0 END FROM DUAL"),
                                  {{QStringLiteral("E"), empresa, data::FieldType::Integer}});
            if (r.empty() || inteiro(r.front()[0]) != 1) throw ocupado();
            return;
        }
        dono_ = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        int n = 0;
        emTransacao(c, [&] {
            garanteLinha(c, empresa);
            n = c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET TRAVA_DONO = :D, TRAVA_ATE = :ATE WHERE CODIGO_EMPRESA = :E "
                                         "AND (TRAVA_DONO IS NULL OR TRAVA_ATE < :AGORA)"),
                          {num("E", empresa), txt("D", dono_), num("ATE", agora + kSegundosTrava), num("AGORA", agora)});
        });
        if (n != 1) throw ocupado();
    }
    void renova(qint64 agora) {
        if (pg_) return;
        c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET TRAVA_ATE = :ATE WHERE CODIGO_EMPRESA = :E AND TRAVA_DONO = :D"),
                   {num("E", empresa_), txt("D", dono_), num("ATE", agora + kSegundosTrava)});
    }
    ~TravaEventos() {
        try {
            if (c_.inTransaction()) c_.rollback();
            if (pg_)
                linhas(c_, QStringLiteral("SELECT CASE WHEN pg_advisory_unlock(1145455922, :E) THEN 1 ELSE 0 END FROM DUAL"),
                       {{QStringLiteral("E"), empresa_, data::FieldType::Integer}});
            else
                c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET TRAVA_DONO = NULL, TRAVA_ATE = NULL "
                                          "WHERE CODIGO_EMPRESA = :E AND TRAVA_DONO = :D"),
                           {num("E", empresa_), txt("D", dono_)});
        } catch (...) {
            // a lost session frees the lock by itself; the lease expires
        }
    }
    static void garanteLinha(data::Connection& c, int empresa) {
        c.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_EVENTO_CONFIGURACAO (CODIGO_EMPRESA, CIENCIA_AUTOMATICA, ULTIMO_LOTE) "
                                 "SELECT :E, 0, 0 FROM DUAL WHERE NOT EXISTS "
                                 "(SELECT 1 FROM NAVIR_FIS.DFE_EVENTO_CONFIGURACAO WHERE CODIGO_EMPRESA = :E2)"),
                  {num("E", empresa), num("E2", empresa)});
    }
    TravaEventos(const TravaEventos&) = delete;
    TravaEventos& operator=(const TravaEventos&) = delete;

private:
    data::Connection& c_;
    int empresa_;
    bool pg_ = false;
    QString dono_;
};

} // namespace

std::vector<EstadoManifestacao> estadosManifestacao(data::Connection& c, int empresa, qint64 agora) {
    const auto notas = leNotas(c, empresa);
    const auto hist = leHistorico(c, empresa);
    std::vector<EstadoManifestacao> out;
    out.reserve(notas.size());
    static const Historico vazio;
    for (const auto& [chave, n] : notas) {
        const auto h = hist.find(chave);
        out.push_back(estado(chave, n, h == hist.end() ? vazio : h->second, agora));
    }
    return out;
}

EstadoManifestacao estadoManifestacao(data::Connection& c, int empresa, const QString& chave, qint64 agora) {
    const auto notas = leNotas(c, empresa, chave);
    const auto hist = leHistorico(c, empresa, chave);
    const auto h = hist.find(chave);
    return estado(chave, notas.empty() ? Nota{} : notas.begin()->second, h == hist.end() ? Historico{} : h->second, agora);
}

void gravaConfiguracaoEventos(data::Connection& c, int empresa, const ConfiguracaoEventos& cfg) {
    leConfiguracao(c, empresa);  // the distribution's settings first: the CNPJ, environment and certificate
    const QUrl u(cfg.url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty())
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("O endereço do serviço de eventos \"%1\" não é um endereço https:// válido. Informe o endereço "
                                      "NFeRecepcaoEvento4 do Ambiente Nacional publicado para o ambiente escolhido.")
                           .arg(cfg.url));
    emTransacao(c, [&] {
        TravaEventos::garanteLinha(c, empresa);
        c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET URL_EVENTOS = :U, CIENCIA_AUTOMATICA = :A WHERE CODIGO_EMPRESA = :E"),
                  {num("E", empresa), txt("U", cfg.url), num("A", cfg.cienciaAutomatica ? 1 : 0)});
    });
}

ConfiguracaoEventos leConfiguracaoEventos(data::Connection& c, int empresa) {
    ConfiguracaoEventos cfg;
    const auto r = linhas(c, QStringLiteral("SELECT URL_EVENTOS, CIENCIA_AUTOMATICA FROM NAVIR_FIS.DFE_EVENTO_CONFIGURACAO WHERE CODIGO_EMPRESA = :E"),
                          {num("E", empresa)});
    if (r.empty()) return cfg;
    cfg.url = r.front()[0].toString();
    cfg.cienciaAutomatica = inteiro(r.front()[1]) == 1;
    return cfg;
}

FabricaMeios meiosHttps(const QByteArray& senha, std::function<QDateTime()> agora) {
    if (!agora) agora = [] { return QDateTime::currentDateTimeUtc(); };
    return [senha, agora](const Configuracao& cfg) {
        Meios m;
        m.certificado = carregaCertificado(cfg.certificado, senha, agora());
        m.transporte = std::make_unique<TransporteHttps>(m.certificado, cfg.ca);
        return m;
    };
}

namespace {

struct Envio {
    size_t indice;  // in the results
    DadosEvento dados;
    QByteArray assinado;
};

void grava(data::Connection& c, int empresa, const Envio& e, Manifestacao m, qint64 lote, qint64 agora) {
    const data::ParamValues p{num("E", empresa), txt("C", e.dados.chave), txt("T", codigoEvento(m)), num("S", e.dados.sequencia), num("L", lote),
                              txt("J", e.dados.justificativa.isEmpty() ? QString() : e.dados.justificativa),
                              {QStringLiteral("X"), QVariant(e.assinado), data::FieldType::Blob}, num("AGORA", agora)};
    const int n = c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_MANIFESTACAO SET ID_LOTE = :L, JUSTIFICATIVA = :J, XML_ASSINADO = :X, SITUACAO = 'E', "
                                           "CSTAT = NULL, XMOTIVO = NULL, PROTOCOLO = NULL, DH_REG_EVENTO = NULL, ENVIADO_EM = :AGORA, "
                                           "RESPONDIDO_EM = NULL WHERE CODIGO_EMPRESA = :E AND CHAVE = :C AND TIPO_EVENTO = :T AND SEQUENCIA = :S "
                                           "AND SITUACAO NOT IN ('R', 'D')"),
                            p);
    if (n == 0)
        c.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_MANIFESTACAO (CODIGO_EMPRESA, CHAVE, TIPO_EVENTO, SEQUENCIA, ID_LOTE, JUSTIFICATIVA, "
                                 "XML_ASSINADO, SITUACAO, ENVIADO_EM) VALUES (:E, :C, :T, :S, :L, :J, :X, 'E', :AGORA)"),
                  p);
}

void resposta(data::Connection& c, int empresa, const Envio& e, Manifestacao m, const QString& sit, int cStat, const QString& xMotivo,
              const QString& prot, const QString& dhReg, qint64 agora) {
    c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_MANIFESTACAO SET SITUACAO = :SIT, CSTAT = :CS, XMOTIVO = :XM, PROTOCOLO = :P, DH_REG_EVENTO = :DH, "
                             "RESPONDIDO_EM = :AGORA WHERE CODIGO_EMPRESA = :E AND CHAVE = :C AND TIPO_EVENTO = :T AND SEQUENCIA = :S"),
              {num("E", empresa), txt("C", e.dados.chave), txt("T", codigoEvento(m)), num("S", e.dados.sequencia), txt("SIT", sit),
               cStat ? num("CS", cStat) : data::ParamValue{QStringLiteral("CS"), QVariant(), data::FieldType::Float}, txt("XM", xMotivo.left(500)),
               txt("P", prot.left(20)), txt("DH", dhReg.left(30)), num("AGORA", agora)});
}

} // namespace

std::vector<ResultadoEvento> manifesta(data::Connection& c, int empresa, const QStringList& entrada, Manifestacao m, const QString& justificativa,
                                       const FabricaMeios& fabrica, const OpcoesEnvio& o) {
    const QString nome = nomeManifestacao(m);
    const QString nomeMin = nome.left(1).toLower() + nome.mid(1);
    auto ponto = [&](const char* p) {
        if (o.falha) o.falha(p);
    };
    std::vector<ResultadoEvento> res;
    QStringList chaves;
    for (const QString& ch : entrada)
        if (!chaves.contains(ch.trimmed())) chaves << ch.trimmed();
    for (const QString& ch : chaves) {
        ResultadoEvento r;
        r.chave = ch;
        res.push_back(r);
    }
    const QString motivo = validaJustificativa(m, justificativa);
    if (!motivo.isEmpty()) {
        for (ResultadoEvento& r : res) r.mensagem = motivo + QStringLiteral(" Nada foi enviado.");
        return res;
    }
    const ConfiguracaoEventos cfgEv = leConfiguracaoEventos(c, empresa);
    const Configuracao cfg = leConfiguracao(c, empresa);
    if (cfgEv.url.isEmpty())
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("A empresa %1 não tem o endereço do serviço de eventos. Use navir-dbtool dfe configura … --url-eventos URL.").arg(empresa));
    const qint64 t0 = o.agora().toSecsSinceEpoch();
    TravaEventos trava(c, empresa, t0);
    const auto notas = leNotas(c, empresa);
    const auto hist = leHistorico(c, empresa);
    std::vector<Envio> envios;
    for (size_t i = 0; i < res.size(); ++i) {
        ResultadoEvento& r = res[i];
        const QString& ch = r.chave;
        if (!chaveNFeValida(ch)) {
            r.mensagem = QStringLiteral("\"%1\" não é uma chave de acesso válida: são 44 dígitos e o último é o dígito verificador. Confira a chave.").arg(ch);
            continue;
        }
        const auto n = notas.find(ch);
        if (n == notas.end()) {
            r.mensagem = QStringLiteral("A NF-e %1 não está entre as recebidas pela empresa %2 (CNPJ %3): só o destinatário pode se manifestar. "
                                        "Confira a chave ou busque as NF-e da empresa antes.")
                             .arg(ch)
                             .arg(empresa)
                             .arg(cfg.cnpj);
            continue;
        }
        if (n->second.cancelada) {
            r.mensagem = QStringLiteral("A NF-e %1 está cancelada; o serviço não registra manifestação para NF-e cancelada.").arg(ch);
            continue;
        }
        static const Historico vazio;
        const auto hi = hist.find(ch);
        const Historico& h = hi == hist.end() ? vazio : hi->second;
        int seq = 1;
        if (m == Manifestacao::Ciencia) {
            if (h.ciencia()) {
                r.situacao = ResultadoEvento::Duplicado;
                r.sequencia = 1;
                r.mensagem = QStringLiteral("A ciência da operação da NF-e %1 já está registrada; nada foi enviado.").arg(ch);
                for (const Registro& g : h.registros)
                    if (g.m == m) r.protocolo = g.protocolo, r.dhRegEvento = g.dhReg;
                continue;
            }
            if (const Registro* u = h.ultimaConclusiva()) {
                r.mensagem = QStringLiteral("A NF-e %1 já tem manifestação conclusiva (%2); a ciência não cabe mais.").arg(ch, nomeManifestacao(u->m).toLower());
                continue;
            }
        } else {
            const Registro* u = h.ultimaConclusiva();
            if (u && u->m == m) {
                r.situacao = ResultadoEvento::Duplicado;
                r.sequencia = u->sequencia;
                r.protocolo = u->protocolo;
                r.dhRegEvento = u->dhReg;
                r.mensagem = QStringLiteral("A %1 da NF-e %2 já está registrada e é a manifestação que vale; nada foi enviado.").arg(nomeMin, ch);
                continue;
            }
            seq = h.maiorSequencia(m) + 1;
            if (seq > kOcorrenciasConclusivas) {
                r.mensagem = QStringLiteral("A %1 já foi registrada %2 vezes para a NF-e %3, o limite do serviço.").arg(nomeMin).arg(kOcorrenciasConclusivas).arg(ch);
                continue;
            }
        }
        const qint64 limite = n->second.autorizacao + diasDoPrazo(m) * kDia;
        if (n->second.autorizacao > 0 && t0 > limite) {
            r.mensagem = QStringLiteral("O prazo da %1 da NF-e %2 terminou em %3 (%4 dias da autorização); o serviço não a registra mais.")
                             .arg(nomeMin, ch, dataLocal(limite))
                             .arg(diasDoPrazo(m));
            continue;
        }
        Envio e;
        e.indice = i;
        e.dados.chave = ch;
        e.dados.tpEvento = codigoEvento(m);
        e.dados.descricao = descricaoEvento(m);
        e.dados.sequencia = seq;
        e.dados.cnpj = cfg.cnpj;
        e.dados.tpAmb = cfg.ambiente;
        e.dados.justificativa = justificativa;
        envios.push_back(std::move(e));
    }
    if (envios.empty()) return res;
    Meios meios = fabrica(cfg);
    const QUrl url(cfgEv.url);
    int feitos = 0;
    for (size_t de = 0; de < envios.size(); de += kEventosPorLote) {
        const size_t ate = std::min(envios.size(), de + kEventosPorLote);
        const qint64 t = o.agora().toSecsSinceEpoch();
        std::vector<QByteArray> xmls;
        for (size_t i = de; i < ate; ++i) {
            envios[i].dados.dhEvento = o.agora();
            envios[i].assinado = assinaEvento(xmlEvento(envios[i].dados), meios.certificado);
            xmls.push_back(envios[i].assinado);
        }
        // stored before it goes: a kill after the send leaves the event "sent, answer unknown"
        qint64 lote = 0;
        emTransacao(c, [&] {
            TravaEventos::garanteLinha(c, empresa);
            c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET ULTIMO_LOTE = ULTIMO_LOTE + 1 WHERE CODIGO_EMPRESA = :E"), {num("E", empresa)});
            lote = inteiro(linhas(c, QStringLiteral("SELECT ULTIMO_LOTE FROM NAVIR_FIS.DFE_EVENTO_CONFIGURACAO WHERE CODIGO_EMPRESA = :E"), {num("E", empresa)})
                               .front()[0]);
            for (size_t i = de; i < ate; ++i) grava(c, empresa, envios[i], m, lote, t);
        });
        ponto("antes-do-envio");
        RespostaEventos r;
        QString falha;
        bool enviado = true;
        try {
            const QByteArray corpo = meios.transporte->envia(url, envelopeEventos(lote, xmls), soapActionEventos());
            ponto("depois-do-envio");
            r = leRespostaEventos(corpo);
        } catch (const DfeError& err) {
            falha = err.message();
            enviado = err.enviado();
        }
        const qint64 t1 = o.agora().toSecsSinceEpoch();
        if (!falha.isEmpty()) {
            emTransacao(c, [&] {
                for (size_t i = de; i < ate; ++i) {
                    ResultadoEvento& x = res[envios[i].indice];
                    x.sequencia = envios[i].dados.sequencia;
                    if (enviado) {
                        x.situacao = ResultadoEvento::Indefinido;
                        x.mensagem = QStringLiteral("A %1 da NF-e %2 foi enviada, mas a resposta se perdeu: %3 Envie de novo; se ela já estiver "
                                                    "registrada, o serviço responde que é duplicada.")
                                         .arg(nomeMin, x.chave, falha);
                    } else {
                        resposta(c, empresa, envios[i], m, QStringLiteral("N"), 0, falha, {}, {}, t1);
                        x.situacao = ResultadoEvento::Invalido;
                        x.mensagem = QStringLiteral("A %1 da NF-e %2 não foi enviada: %3").arg(nomeMin, x.chave, falha);
                    }
                }
            });
            for (size_t i = ate; i < envios.size(); ++i) {
                ResultadoEvento& x = res[envios[i].indice];
                x.mensagem = QStringLiteral("A %1 da NF-e %2 não foi enviada porque o lote anterior falhou; envie de novo.").arg(nomeMin, x.chave);
            }
            return res;
        }
        emTransacao(c, [&] {
            for (size_t i = de; i < ate; ++i) {
                const Envio& e = envios[i];
                ResultadoEvento& x = res[e.indice];
                x.sequencia = e.dados.sequencia;
                if (r.cStat != 128) {
                    resposta(c, empresa, e, m, QStringLiteral("X"), r.cStat, r.xMotivo, {}, {}, t1);
                    x.situacao = ResultadoEvento::Rejeitado;
                    x.cStat = r.cStat;
                    x.xMotivo = r.xMotivo;
                    x.mensagem = QStringLiteral("O serviço recusou o lote da %1 da NF-e %2: %3 - %4").arg(nomeMin, x.chave).arg(r.cStat).arg(r.xMotivo);
                    continue;
                }
                const RetornoEvento* ret = nullptr;
                for (const RetornoEvento& re : r.eventos)
                    if (re.chave == e.dados.chave && (re.tpEvento.isEmpty() || re.tpEvento == e.dados.tpEvento)) ret = &re;
                if (!ret) {
                    x.situacao = ResultadoEvento::Indefinido;
                    x.mensagem = QStringLiteral("O serviço não respondeu pela %1 da NF-e %2; envie de novo.").arg(nomeMin, x.chave);
                    continue;
                }
                x.cStat = ret->cStat;
                x.xMotivo = ret->xMotivo;
                if (ret->cStat == 135 || ret->cStat == 136) {
                    resposta(c, empresa, e, m, QStringLiteral("R"), ret->cStat, ret->xMotivo, ret->protocolo, ret->dhRegEvento, t1);
                    x.situacao = ResultadoEvento::Registrado;
                    x.protocolo = ret->protocolo;
                    x.dhRegEvento = ret->dhRegEvento;
                    x.mensagem = QStringLiteral("%1 registrada para a NF-e %2 (protocolo %3).").arg(nome, x.chave, ret->protocolo);
                } else if (ret->cStat == 573) {
                    resposta(c, empresa, e, m, QStringLiteral("D"), ret->cStat, ret->xMotivo, ret->protocolo, ret->dhRegEvento, t1);
                    x.situacao = ResultadoEvento::Duplicado;
                    x.protocolo = ret->protocolo;
                    x.mensagem = QStringLiteral("A %1 da NF-e %2 já estava registrada no serviço (573 - %3); está feita.").arg(nomeMin, x.chave, ret->xMotivo);
                } else {
                    resposta(c, empresa, e, m, QStringLiteral("X"), ret->cStat, ret->xMotivo, {}, {}, t1);
                    x.situacao = ResultadoEvento::Rejeitado;
                    x.mensagem = QStringLiteral("O serviço recusou a %1 da NF-e %2: %3 - %4").arg(nomeMin, x.chave).arg(ret->cStat).arg(ret->xMotivo);
                }
            }
            trava.renova(t1);
        });
        ponto("depois-do-commit");
        feitos += int(ate - de);
        if (o.progresso && ate < envios.size() && !o.progresso(feitos, int(envios.size()))) {
            for (size_t i = ate; i < envios.size(); ++i)
                res[envios[i].indice].mensagem = QStringLiteral("Envio interrompido antes da NF-e %1; nada foi enviado para ela.").arg(envios[i].dados.chave);
            break;
        }
    }
    return res;
}

std::vector<ResultadoEvento> cienciaAutomatica(data::Connection& c, int empresa, const FabricaMeios& meios, const OpcoesEnvio& o) {
    if (!leConfiguracaoEventos(c, empresa).cienciaAutomatica) return {};
    const qint64 agora = o.agora().toSecsSinceEpoch();
    QStringList chaves;
    const auto completas = linhas(c, QStringLiteral("SELECT CHAVE FROM NAVIR_FIS.DFE_NFE WHERE CODIGO_EMPRESA = :E AND SITUACAO = 'R' AND CANCELADA = 0"),
                                  {num("E", empresa)});
    std::set<QString> resumos;
    for (const auto& l : completas) resumos.insert(l[0].toString());
    for (const EstadoManifestacao& e : estadosManifestacao(c, empresa, agora))
        if (resumos.count(e.chave) && !e.ciencia && !e.conclusiva && !e.emEnvio && e.ultimaRecusa.isEmpty() && e.prazo.aplica &&
            e.prazo.devido == Manifestacao::Ciencia && !e.prazo.vencido)
            chaves << e.chave;
    if (chaves.isEmpty()) return {};
    return manifesta(c, empresa, chaves, Manifestacao::Ciencia, {}, meios, o);
}

} // namespace dfe
