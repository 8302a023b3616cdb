#include "Armazem.h"
#include "data/Errors.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace dfe {

namespace {
class Coletor : public data::RowSink {
public:
    explicit Coletor(int n) : linha(size_t(n)) {}
    void null(int col) override { linha[size_t(col)] = QVariant(); }
    void number(int col, double v) override { linha[size_t(col)] = v; }
    void text(int col, const char* utf8, int len) override { linha[size_t(col)] = QString::fromUtf8(utf8, len); }
    void blob(int col, const void* data, int len) override {
        linha[size_t(col)] = QByteArray(static_cast<const char*>(data), len);
    }
    std::vector<QVariant> linha;
};

data::ParamValue num(const char* nome, qint64 v) { return {QString::fromLatin1(nome), double(v), data::FieldType::Float}; }
data::ParamValue txt(const char* nome, const QString& v) {
    return {QString::fromLatin1(nome), v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v), data::FieldType::String};
}
qint64 inteiro(const QVariant& v) { return v.isNull() ? 0 : qint64(v.toDouble()); }
} // namespace

std::vector<std::vector<QVariant>> linhas(data::Connection& c, const QString& sql, const data::ParamValues& p) {
    std::vector<std::vector<QVariant>> out;
    auto cur = c.openCursor(sql, p);
    while (true) {
        Coletor col(cur->columnCount());
        if (!cur->fetch(col)) break;
        out.push_back(std::move(col.linha));
    }
    return out;
}

void validaConfiguracao(const Configuracao& c) {
    auto erro = [](const QString& m) { return DfeError(DfeError::Configuracao, m); };
    if (c.empresa <= 0) throw erro(QStringLiteral("Informe o código da empresa (--empresa N)."));
    if (!cnpjValido(c.cnpj))
        throw erro(QStringLiteral("O CNPJ \"%1\" não é válido: informe os 14 dígitos, sem pontuação, com os dígitos verificadores certos.")
                       .arg(c.cnpj));
    if (c.ambiente != 1 && c.ambiente != 2) throw erro(QStringLiteral("O ambiente deve ser 1 (produção) ou 2 (homologação)."));
    if (c.ufAutor <= 0) throw erro(QStringLiteral("A UF da empresa não é conhecida: cadastre a UF da empresa ou informe --uf."));
    const QUrl u(c.url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty())
        throw erro(QStringLiteral("O endereço do serviço \"%1\" não é um endereço https:// válido. Informe o endereço publicado pelo "
                                  "Ambiente Nacional para o ambiente escolhido.")
                       .arg(c.url));
    if (!QFileInfo(c.certificado).isFile())
        throw erro(QStringLiteral("O arquivo do certificado \"%1\" não existe. Informe o arquivo .pfx do certificado A1 da empresa.")
                       .arg(c.certificado));
    if (!QFileInfo(c.ca).isFile())
        throw erro(QStringLiteral("O arquivo de certificados de autoridade \"%1\" não existe. Informe o arquivo PEM da cadeia que "
                                  "assina o servidor do serviço.")
                       .arg(c.ca));
}

void gravaConfiguracao(data::Connection& c, const Configuracao& cfg) {
    validaConfiguracao(cfg);
    const data::ParamValues p{num("E", cfg.empresa), txt("CNPJ", cfg.cnpj), num("AMB", cfg.ambiente), num("UF", cfg.ufAutor),
                              txt("URL", cfg.url), txt("CERT", QFileInfo(cfg.certificado).absoluteFilePath()),
                              txt("CA", QFileInfo(cfg.ca).absoluteFilePath())};
    const bool propria = !c.inTransaction();
    if (propria) c.startTransaction();
    try {
        const int n = c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_CONFIGURACAO SET CNPJ = :CNPJ, AMBIENTE = :AMB, UF_AUTOR = :UF, "
                                               "URL_DISTRIBUICAO = :URL, CERTIFICADO = :CERT, CA = :CA WHERE CODIGO_EMPRESA = :E"),
                                p);
        if (n == 0)
            c.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_CONFIGURACAO (CODIGO_EMPRESA, CNPJ, AMBIENTE, UF_AUTOR, URL_DISTRIBUICAO, "
                                     "CERTIFICADO, CA) VALUES (:E, :CNPJ, :AMB, :UF, :URL, :CERT, :CA)"),
                      p);
        if (propria) c.commit();
    } catch (...) {
        if (propria && c.inTransaction()) c.rollback();
        throw;
    }
}

Configuracao leConfiguracao(data::Connection& c, int empresa) {
    const auto r = linhas(c, QStringLiteral("SELECT CNPJ, AMBIENTE, UF_AUTOR, URL_DISTRIBUICAO, CERTIFICADO, CA FROM NAVIR_FIS.DFE_CONFIGURACAO "
                                            "WHERE CODIGO_EMPRESA = :E"),
                          {num("E", empresa)});
    if (r.empty())
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("A empresa %1 não tem a busca de NF-e configurada. Use navir-dbtool dfe configura.").arg(empresa));
    const auto& l = r.front();
    Configuracao cfg;
    cfg.empresa = empresa;
    cfg.cnpj = l[0].toString();
    cfg.ambiente = int(inteiro(l[1]));
    cfg.ufAutor = int(inteiro(l[2]));
    cfg.url = l[3].toString();
    cfg.certificado = l[4].toString();
    cfg.ca = l[5].toString();
    return cfg;
}

int ufDaEmpresa(data::Connection& c, int empresa) {
    const auto r = linhas(c, QStringLiteral("SELECT UF FROM NAVIR_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"), {num("E", empresa)});
    return r.empty() ? 0 : codigoUf(r.front()[0].toString());
}

Estado leEstado(data::Connection& c, int empresa) {
    const auto r = linhas(c, QStringLiteral("SELECT ULT_NSU, MAX_NSU, PROXIMA_CONSULTA, BLOQUEADO_ATE, CHAMADA_EM, ULTIMO_CSTAT, ULTIMO_MOTIVO "
                                            "FROM NAVIR_FIS.DFE_CONTROLE WHERE CODIGO_EMPRESA = :E"),
                          {num("E", empresa)});
    Estado e;
    if (r.empty()) return e;
    const auto& l = r.front();
    e.ultNSU = inteiro(l[0]);
    e.maxNSU = inteiro(l[1]);
    e.proximaConsulta = inteiro(l[2]);
    e.bloqueadoAte = inteiro(l[3]);
    e.chamadaEm = inteiro(l[4]);
    e.ultimoCStat = int(inteiro(l[5]));
    e.ultimoMotivo = l[6].toString();
    return e;
}

static void garanteControle(data::Connection& c, int empresa) {
    c.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_CONTROLE (CODIGO_EMPRESA, ULT_NSU, MAX_NSU) SELECT :E, 0, 0 FROM DUAL "
                             "WHERE NOT EXISTS (SELECT 1 FROM NAVIR_FIS.DFE_CONTROLE WHERE CODIGO_EMPRESA = :E2)"),
              {num("E", empresa), num("E2", empresa)});
}

void Gravacao::estado(const Estado& e) {
    auto opcional = [](const char* n, qint64 v) {
        return v > 0 ? num(n, v) : data::ParamValue{QString::fromLatin1(n), QVariant(), data::FieldType::Float};
    };
    auto atualiza = [&] {
        return c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_CONTROLE SET ULT_NSU = :ULT, MAX_NSU = :MAX, PROXIMA_CONSULTA = :PROX, "
                                         "BLOQUEADO_ATE = :BLOQ, CHAMADA_EM = :CHAM, ULTIMO_CSTAT = :CSTAT, ULTIMO_MOTIVO = :MOT, "
                                         "ULTIMA_RESPOSTA = :AGORA WHERE CODIGO_EMPRESA = :E"),
                          {num("E", empresa_), num("ULT", e.ultNSU), num("MAX", e.maxNSU), opcional("PROX", e.proximaConsulta),
                           opcional("BLOQ", e.bloqueadoAte), opcional("CHAM", e.chamadaEm), opcional("CSTAT", e.ultimoCStat),
                           txt("MOT", e.ultimoMotivo.left(500)), num("AGORA", agora_)});
    };
    // the row is there from the first run on: made only when the update finds none
    int n = atualiza();
    if (n == 0) {
        garanteControle(c_, empresa_);
        n = atualiza();
    }
    if (n != 1) throw data::DatabaseError(QStringLiteral("DFE_CONTROLE: %1 linhas alteradas em vez de 1").arg(n));
}

std::vector<Lido> lePagina(const std::vector<DocZip>& docs) {
    std::vector<Lido> out(docs.size());
    std::atomic<size_t> proximo{0};
    auto trabalha = [&] {
        for (size_t i; (i = proximo.fetch_add(1)) < docs.size();) {
            Lido& l = out[i];
            l.nsu = docs[i].nsu;
            l.schema = docs[i].schema;
            l.conteudo = descompacta(docs[i].base64);
            if (l.conteudo.erro.isEmpty()) l.documento = interpreta(l.conteudo.xml);
            else l.documento.erro = l.conteudo.erro;
            // fifty documents near the cap would hold hundreds of MB at once
            if (l.conteudo.xml.size() > kTamanhoRetidoNaLeitura) {
                l.conteudo.xml = QByteArray();
                l.base64 = &docs[i].base64;
            }
        }
    };
    // Threads kept between pages: each keeps its reading context, and a thread made per page cost
    // more than the reading it took over. Only idle ones are taken; the calling thread reads too.
    static QThreadPool leitores;
    const int extras = int(std::min<size_t>(size_t(std::max(1, QThread::idealThreadCount())), (docs.size() + 7) / 8)) - 1;
    QSemaphore feitos;
    int lancados = 0;
    for (int k = 0; k < extras; ++k)
        if (leitores.tryStart([&] {
                trabalha();
                feitos.release();
            }))
            ++lancados;
    trabalha();
    feitos.acquire(lancados);
    return out;
}

void Gravacao::conhece(const std::vector<Lido>& pagina) {
    // a fixed number of slots keeps one statement text; the unused ones repeat a value
    constexpr int kSlots = 50;
    std::vector<qint64> nsus;
    for (const Lido& l : pagina)
        if (!guardado_.count(l.nsu) && std::find(nsus.begin(), nsus.end(), l.nsu) == nsus.end()) nsus.push_back(l.nsu);
    for (size_t de = 0; de < nsus.size(); de += kSlots) {
        QString sql = QStringLiteral("SELECT NSU FROM NAVIR_FIS.DFE_DOCUMENTO WHERE CODIGO_EMPRESA = :E AND NSU IN (");
        data::ParamValues p{num("E", empresa_)};
        for (int k = 0; k < kSlots; ++k) {
            const QString nome = QStringLiteral("N%1").arg(k);
            sql += (k ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
            p.push_back(num(nome.toLatin1().constData(), nsus[std::min(de + size_t(k), nsus.size() - 1)]));
        }
        sql += QLatin1Char(')');
        for (size_t i = de; i < std::min(de + kSlots, nsus.size()); ++i) guardado_[nsus[i]] = false;
        for (const auto& l : linhas(c_, sql, p)) guardado_[inteiro(l[0])] = true;
    }
    std::vector<QString> chaves;
    for (const Lido& l : pagina)
        if (l.documento.erro.isEmpty() && !situacao_.count(l.documento.chave) &&
            std::find(chaves.begin(), chaves.end(), l.documento.chave) == chaves.end())
            chaves.push_back(l.documento.chave);
    for (size_t de = 0; de < chaves.size(); de += kSlots) {
        QString sql = QStringLiteral("SELECT CHAVE, SITUACAO FROM NAVIR_FIS.DFE_NFE WHERE CODIGO_EMPRESA = :E AND CHAVE IN (");
        data::ParamValues p{num("E", empresa_)};
        for (int k = 0; k < kSlots; ++k) {
            const QString nome = QStringLiteral("C%1").arg(k);
            sql += (k ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
            const size_t i = std::min(de + size_t(k), chaves.size() - 1);
            p.push_back({nome, chaves[i], data::FieldType::String});
        }
        sql += QLatin1Char(')');
        for (size_t i = de; i < std::min(de + kSlots, chaves.size()); ++i) situacao_[chaves[i]] = 0;
        for (const auto& l : linhas(c_, sql, p)) {
            const QString s = l[1].toString();
            situacao_[l[0].toString()] = s.isEmpty() ? '?' : s.at(0).toLatin1();
        }
    }
}

bool Gravacao::documento(qint64 nsu, const QString& schema, const Conteudo& conteudo) {
    Lido l;
    l.nsu = nsu;
    l.schema = schema;
    l.conteudo = conteudo;
    if (conteudo.erro.isEmpty()) l.documento = interpreta(conteudo.xml);
    else l.documento.erro = conteudo.erro;
    return documento(l);
}

bool Gravacao::documento(const Lido& lido) {
    const qint64 nsu = lido.nsu;
    const QString& schema = lido.schema;
    const Documento& d = lido.documento;
    Conteudo relido;
    if (lido.base64) relido = descompacta(*lido.base64);
    const Conteudo& conteudo = lido.base64 ? relido : lido.conteudo;
    // the document as it came, whatever it says; a repeated NSU writes nothing
    const auto guardado = guardado_.find(nsu);
    int n = 0;
    if (guardado == guardado_.end() || !guardado->second) {
        data::ParamValues p{num("E", empresa_), num("N", nsu), txt("S", schema.left(60)),
                            txt("T", d.erro.isEmpty() ? nomeTipo(d.tipo) : (d.raiz.isEmpty() ? QStringLiteral("ilegivel") : d.raiz.left(20))),
                            txt("C", d.chave.size() == 44 ? d.chave : QString()),
                            {QStringLiteral("X"), conteudo.erro.isEmpty() ? QVariant(conteudo.xml) : QVariant(QMetaType(QMetaType::QByteArray)),
                             data::FieldType::Blob},
                            txt("ERRO", d.erro.left(1000)), num("AGORA", agora_)};
        if (guardado != guardado_.end()) {
            // looked up for this page: not there, so it goes in as it is
            n = c_.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_DOCUMENTO (CODIGO_EMPRESA, NSU, SCHEMA_XML, TIPO, CHAVE, XML, ERRO, RECEBIDO_EM) "
                                          "VALUES (:E, :N, :S, :T, :C, :X, :ERRO, :AGORA)"),
                           p);
            guardado->second = true;
        } else {
            p.push_back(num("E2", empresa_));
            p.push_back(num("N2", nsu));
            n = c_.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_DOCUMENTO (CODIGO_EMPRESA, NSU, SCHEMA_XML, TIPO, CHAVE, XML, ERRO, RECEBIDO_EM) "
                                          "SELECT :E, :N, :S, :T, :C, :X, :ERRO, :AGORA FROM DUAL WHERE NOT EXISTS "
                                          "(SELECT 1 FROM NAVIR_FIS.DFE_DOCUMENTO WHERE CODIGO_EMPRESA = :E2 AND NSU = :N2)"),
                           p);
        }
    }
    if (n == 0) {
        ++repetidos;
        return false;
    }
    if (!d.erro.isEmpty()) {
        ++recusados;
        return true;
    }
    if (d.tipo == Tipo::ResumoNFe || d.tipo == Tipo::NFe) nfe(nsu, d);
    else evento(nsu, d);
    ++novos;
    return true;
}

void Gravacao::nfe(qint64 nsu, const Documento& d) {
    const bool completa = d.tipo == Tipo::NFe;
    const auto conhecida = situacao_.find(d.chave);
    const char antes = conhecida == situacao_.end() ? '?' : conhecida->second;
    // a second full NF-e changes nothing
    if (completa && antes == 'C') return;
    // the full NF-e mostly comes after its summary: the summary gives way to it in one statement;
    // only a key not seen before needs the insert
    if (completa && antes != 0 &&
        c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_NFE SET CNPJ_EMITENTE = :CNPJ, NOME_EMITENTE = :NOME, NUMERO = :NUM, SERIE = :SERIE, "
                                  "DATA_EMISSAO = :DATA, VALOR = :VALOR, SITUACAO = 'C', NSU_COMPLETA = :NSU "
                                  "WHERE CODIGO_EMPRESA = :E AND CHAVE = :C AND SITUACAO = 'R'"),
                   {txt("CNPJ", d.cnpjEmitente.left(14)), txt("NOME", d.nomeEmitente.left(200)), num("NUM", d.numero), num("SERIE", d.serie),
                    txt("DATA", d.dataEmissao.left(30)), {QStringLiteral("VALOR"), d.valor, data::FieldType::Float}, num("NSU", nsu),
                    num("E", empresa_), txt("C", d.chave)}) == 1) {
        if (antes != '?') situacao_[d.chave] = 'C';
        return;
    }
    const auto depois = [&] {
        if (antes != '?') situacao_[d.chave] = completa ? 'C' : 'R';
    };
    if (!completa && antes != '?' && antes != 0) {
        atualizaResumo(nsu, d);
        return;
    }
    const data::ParamValues p{num("E", empresa_), txt("C", d.chave), txt("CNPJ", d.cnpjEmitente.left(14)), txt("NOME", d.nomeEmitente.left(200)),
                              num("NUM", d.numero), num("SERIE", d.serie), txt("DATA", d.dataEmissao.left(30)),
                              {QStringLiteral("VALOR"), d.valor, data::FieldType::Float}, txt("SIT", completa ? QStringLiteral("C") : QStringLiteral("R")),
                              num("CANC", d.situacao == 3 ? 1 : 0), num("E2", empresa_), txt("C2", d.chave),
                              num("NSUR", completa ? 0 : nsu), num("NSUC", completa ? nsu : 0)};
    const int n = c_.execute(
        QStringLiteral("INSERT INTO NAVIR_FIS.DFE_NFE (CODIGO_EMPRESA, CHAVE, CNPJ_EMITENTE, NOME_EMITENTE, NUMERO, SERIE, DATA_EMISSAO, VALOR, "
                       "SITUACAO, CANCELADA, NSU_RESUMO, NSU_COMPLETA) "
                       "SELECT :E, :C, :CNPJ, :NOME, :NUM, :SERIE, :DATA, :VALOR, :SIT, "
                       "CASE WHEN :CANC = 1 OR EXISTS (SELECT 1 FROM NAVIR_FIS.DFE_EVENTO V WHERE V.CODIGO_EMPRESA = :E2 AND V.CHAVE = :C2 "
                       "AND V.TIPO_EVENTO = '110111') THEN 1 ELSE 0 END, "
                       "NULLIF(:NSUR, 0), NULLIF(:NSUC, 0) FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM NAVIR_FIS.DFE_NFE WHERE CODIGO_EMPRESA = :E2 AND CHAVE = :C2)"),
        p);
    if (n == 1) depois();
    if (n == 1 || completa) return;
    atualizaResumo(nsu, d);
}

// a summary of a key already stored: keeps its first NSU, and a cancellation it tells
void Gravacao::atualizaResumo(qint64 nsu, const Documento& d) {
    c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_NFE SET NSU_RESUMO = NVL(NSU_RESUMO, :NSU), "
                              "CANCELADA = CASE WHEN :CANC = 1 THEN 1 ELSE CANCELADA END WHERE CODIGO_EMPRESA = :E AND CHAVE = :C"),
               {num("NSU", nsu), num("CANC", d.situacao == 3 ? 1 : 0), num("E", empresa_), txt("C", d.chave)});
}

void Gravacao::evento(qint64 nsu, const Documento& d) {
    const int n = c_.execute(
        QStringLiteral("INSERT INTO NAVIR_FIS.DFE_EVENTO (CODIGO_EMPRESA, CHAVE, TIPO_EVENTO, SEQUENCIA, NSU, DESCRICAO, DATA_EVENTO, PROTOCOLO) "
                       "SELECT :E, :C, :T, :SEQ, :NSU, :DESCR, :DATA, :PROT FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM NAVIR_FIS.DFE_EVENTO "
                       "WHERE CODIGO_EMPRESA = :E2 AND CHAVE = :C2 AND TIPO_EVENTO = :T2 AND SEQUENCIA = :SEQ2)"),
        {num("E", empresa_), txt("C", d.chave), txt("T", d.tipoEvento), num("SEQ", d.sequenciaEvento), num("NSU", nsu),
         txt("DESCR", d.descricaoEvento.left(100)), txt("DATA", d.dataEvento.left(30)), txt("PROT", d.protocolo.left(20)),
         num("E2", empresa_), txt("C2", d.chave), txt("T2", d.tipoEvento), num("SEQ2", d.sequenciaEvento)});
    const auto conhecida = situacao_.find(d.chave);
    const bool semNfe = conhecida != situacao_.end() && conhecida->second == 0;
    if (n == 1 && d.tipoEvento == QLatin1String("110111") && !semNfe)  // cancellation
        c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_NFE SET CANCELADA = 1 WHERE CODIGO_EMPRESA = :E AND CHAVE = :C"),
                   {num("E", empresa_), txt("C", d.chave)});
}

void Gravacao::lacunas(qint64 de, qint64 ate, const std::vector<qint64>& recebidos) {
    std::vector<qint64> r = recebidos;
    std::sort(r.begin(), r.end());
    qint64 proximo = de + 1;
    auto grava = [&](qint64 a, qint64 b) {
        if (a > b) return;
        c_.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_LACUNA (CODIGO_EMPRESA, NSU_INICIAL, NSU_FINAL) SELECT :E, :A, :B FROM DUAL "
                                  "WHERE NOT EXISTS (SELECT 1 FROM NAVIR_FIS.DFE_LACUNA WHERE CODIGO_EMPRESA = :E2 AND NSU_INICIAL = :A2)"),
                   {num("E", empresa_), num("A", a), num("B", b), num("E2", empresa_), num("A2", a)});
    };
    for (qint64 n : r) {
        if (n <= de || n > ate) continue;
        grava(proximo, n - 1);
        proximo = std::max(proximo, n + 1);
    }
    grava(proximo, ate);
}

void Gravacao::removeLacuna(qint64 nsu) {
    const auto r = linhas(c_, QStringLiteral("SELECT NSU_INICIAL, NSU_FINAL FROM NAVIR_FIS.DFE_LACUNA WHERE CODIGO_EMPRESA = :E "
                                             "AND NSU_INICIAL <= :N AND NSU_FINAL >= :N"),
                          {num("E", empresa_), num("N", nsu)});
    if (r.empty()) return;
    const qint64 a = inteiro(r.front()[0]), b = inteiro(r.front()[1]);
    c_.execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_LACUNA WHERE CODIGO_EMPRESA = :E AND NSU_INICIAL = :A"), {num("E", empresa_), num("A", a)});
    if (a <= nsu - 1) lacunas(a - 1, nsu - 1, {});
    if (nsu + 1 <= b) lacunas(nsu, b, {});
}

Trava::Trava(data::Connection& c, int empresa, qint64 agora) : c_(c), empresa_(empresa) {
    auto ocupado = [] {
        return DfeError(DfeError::Ocupado, QStringLiteral("Outra estação está buscando as NF-e desta empresa agora. Espere ela terminar e "
                                                          "busque de novo."));
    };
    pg_ = c.driverName() == QLatin1String("POSTGRESQL");
    if (pg_) {
        const auto r = linhas(c, QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(1145455921, :E) THEN 1 ELSE 0 END FROM DUAL"),
                              {{QStringLiteral("E"), empresa, data::FieldType::Integer}});
        if (r.empty() || inteiro(r.front()[0]) != 1) throw ocupado();
        return;
    }
    dono_ = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    c.startTransaction();
    int n = 0;
    try {
        garanteControle(c, empresa);
        n = c.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_CONTROLE SET TRAVA_DONO = :D, TRAVA_ATE = :ATE WHERE CODIGO_EMPRESA = :E "
                                     "AND (TRAVA_DONO IS NULL OR TRAVA_ATE < :AGORA)"),
                      {num("E", empresa), txt("D", dono_), num("ATE", agora + kSegundosTrava), num("AGORA", agora)});
        c.commit();
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
    if (n != 1) throw ocupado();
}

void Trava::renova(qint64 agora) {
    if (pg_) return;
    c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_CONTROLE SET TRAVA_ATE = :ATE WHERE CODIGO_EMPRESA = :E AND TRAVA_DONO = :D"),
               {num("E", empresa_), txt("D", dono_), num("ATE", agora + kSegundosTrava)});
}

Trava::~Trava() {
    try {
        if (c_.inTransaction()) c_.rollback();
        if (pg_)
            linhas(c_, QStringLiteral("SELECT CASE WHEN pg_advisory_unlock(1145455921, :E) THEN 1 ELSE 0 END FROM DUAL"),
                   {{QStringLiteral("E"), empresa_, data::FieldType::Integer}});
        else
            c_.execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_CONTROLE SET TRAVA_DONO = NULL, TRAVA_ATE = NULL WHERE CODIGO_EMPRESA = :E "
                                      "AND TRAVA_DONO = :D"),
                       {num("E", empresa_), txt("D", dono_)});
    } catch (...) {
        // a lost session gives the lock back by itself; the lease expires
    }
}

std::vector<NfeRecebida> listaNfe(data::Connection& c, int empresa) {
    std::vector<NfeRecebida> out;
    for (const auto& l : linhas(c, QStringLiteral("SELECT CHAVE, CNPJ_EMITENTE, NOME_EMITENTE, DATA_EMISSAO, NUMERO, SERIE, VALOR, SITUACAO, "
                                                  "CANCELADA, NSU_RESUMO, NSU_COMPLETA FROM NAVIR_FIS.DFE_NFE WHERE CODIGO_EMPRESA = :E "
                                                  "ORDER BY DATA_EMISSAO DESC, CHAVE DESC"),
                                {num("E", empresa)})) {
        NfeRecebida n;
        n.chave = l[0].toString();
        n.cnpjEmitente = l[1].toString();
        n.nomeEmitente = l[2].toString();
        n.dataEmissao = l[3].toString();
        n.numero = inteiro(l[4]);
        n.serie = int(inteiro(l[5]));
        n.valor = l[6].toDouble();
        n.completa = l[7].toString() == QLatin1String("C");
        n.cancelada = inteiro(l[8]) == 1;
        n.nsuResumo = inteiro(l[9]);
        n.nsuCompleta = inteiro(l[10]);
        out.push_back(std::move(n));
    }
    std::vector<std::vector<QVariant>> ev = linhas(
        c, QStringLiteral("SELECT CHAVE, TIPO_EVENTO, SEQUENCIA, DESCRICAO, DATA_EVENTO, PROTOCOLO FROM NAVIR_FIS.DFE_EVENTO "
                          "WHERE CODIGO_EMPRESA = :E ORDER BY CHAVE, DATA_EVENTO, TIPO_EVENTO, SEQUENCIA"),
        {num("E", empresa)});
    for (NfeRecebida& n : out)
        for (const auto& l : ev)
            if (l[0].toString() == n.chave)
                n.eventos.push_back({l[1].toString(), l[3].toString(), l[4].toString(), l[5].toString(), int(inteiro(l[2]))});
    return out;
}

std::vector<DocumentoRecusado> listaRecusados(data::Connection& c, int empresa) {
    std::vector<DocumentoRecusado> out;
    for (const auto& l : linhas(c, QStringLiteral("SELECT NSU, SCHEMA_XML, ERRO FROM NAVIR_FIS.DFE_DOCUMENTO WHERE CODIGO_EMPRESA = :E "
                                                  "AND ERRO IS NOT NULL ORDER BY NSU"),
                                {num("E", empresa)}))
        out.push_back({inteiro(l[0]), l[1].toString(), l[2].toString()});
    return out;
}

std::vector<Lacuna> listaLacunas(data::Connection& c, int empresa) {
    std::vector<Lacuna> out;
    for (const auto& l : linhas(c, QStringLiteral("SELECT NSU_INICIAL, NSU_FINAL FROM NAVIR_FIS.DFE_LACUNA WHERE CODIGO_EMPRESA = :E "
                                                  "ORDER BY NSU_INICIAL"),
                                {num("E", empresa)}))
        out.push_back({inteiro(l[0]), inteiro(l[1])});
    return out;
}

QByteArray xmlDocumento(data::Connection& c, int empresa, qint64 nsu) {
    const auto r = linhas(c, QStringLiteral("SELECT XML FROM NAVIR_FIS.DFE_DOCUMENTO WHERE CODIGO_EMPRESA = :E AND NSU = :N"),
                          {num("E", empresa), num("N", nsu)});
    return r.empty() ? QByteArray() : r.front()[0].toByteArray();
}

} // namespace dfe
