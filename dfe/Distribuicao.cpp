#include "Distribuicao.h"
#include "data/Errors.h"
#include <QUrl>
#include <algorithm>

namespace dfe {

QString horaLocal(qint64 segundos) {
    return QDateTime::fromSecsSinceEpoch(segundos, Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

FabricaTransporte transporteHttps(const QByteArray& senha, std::function<QDateTime()> agora) {
    if (!agora) agora = [] { return QDateTime::currentDateTimeUtc(); };
    return [senha, agora](const Configuracao& cfg) -> std::unique_ptr<Transporte> {
        const Certificado cert = carregaCertificado(cfg.certificado, senha, agora());
        return std::make_unique<TransporteHttps>(cert, cfg.ca);
    };
}

namespace {

// Writes in a transaction of its own (the caller holds none).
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

// A call whose answer was never stored (the program died, the answer was cut or unreadable): that
// answer may have been the last page or "nothing new", after which a call within the hour blocks the
// CNPJ (656). The client cannot tell, so the next call waits the hour from the lost one.
qint64 aposChamadaSemResposta(data::Connection& c, int empresa, const Estado& e, qint64 chamadaEm, qint64 agora) {
    Estado n = e;
    n.chamadaEm = 0;
    n.proximaConsulta = std::max(e.proximaConsulta, chamadaEm + kSegundosEspera);
    emTransacao(c, [&] { Gravacao(c, empresa, agora).estado(n); });
    return n.proximaConsulta;
}

void marcaChamada(data::Connection& c, int empresa, const Estado& e, qint64 agora) {
    Estado n = e;
    n.chamadaEm = agora;
    emTransacao(c, [&] { Gravacao(c, empresa, agora).estado(n); });
}

Pedido pedido(const Configuracao& cfg, Pedido::Tipo tipo, qint64 nsu) {
    Pedido p;
    p.tpAmb = cfg.ambiente;
    p.cUFAutor = cfg.ufAutor;
    p.cnpj = cfg.cnpj;
    p.tipo = tipo;
    p.nsu = nsu;
    return p;
}

// Calls the service; a failed call leaves the pacing state as the rules need it and raises.
QByteArray chama(data::Connection& c, int empresa, const Estado& e, qint64 agora, Transporte& t, const Configuracao& cfg, const Pedido& p,
                 bool distNsu) {
    try {
        return t.envia(QUrl(cfg.url), envelope(p), soapAction());
    } catch (const DfeError& err) {
        if (!distNsu) throw;
        if (!err.enviado()) {
            Estado n = e;
            n.chamadaEm = 0;
            emTransacao(c, [&] { Gravacao(c, empresa, agora).estado(n); });
            throw;
        }
        const qint64 prox = aposChamadaSemResposta(c, empresa, e, agora, agora);
        throw DfeError(err.kind(),
                       err.message() + QStringLiteral(" Como a resposta perdida pode ter pedido espera, a próxima consulta fica para %1.").arg(horaLocal(prox)),
                       true);
    }
}

Resposta le(data::Connection& c, int empresa, const Estado& e, qint64 agora, const QByteArray& corpo, bool distNsu) {
    Resposta r;
    try {
        r = leResposta(corpo);
        if (distNsu && (r.cStat == 137 || r.cStat == 138) && r.ultNSU < e.ultNSU)
            throw DfeError(DfeError::Resposta,
                           QStringLiteral("O serviço devolveu ultNSU %1, menor que o último já gravado (%2). Nada foi gravado e a sequência "
                                          "continua de %2; se acontecer de novo, confira se o endereço é o do ambiente configurado.")
                               .arg(nsu15(r.ultNSU), nsu15(e.ultNSU)),
                           true);
    } catch (const DfeError& err) {
        if (!distNsu) throw;
        const qint64 prox = aposChamadaSemResposta(c, empresa, e, agora, agora);
        throw DfeError(err.kind(), err.message() + QStringLiteral(" A próxima consulta fica para %1.").arg(horaLocal(prox)), true);
    }
    return r;
}

QString mensagemRejeicao(const Resposta& r) {
    return QStringLiteral("O serviço recusou a consulta: %1 - %2. Confira o CNPJ, o ambiente e o certificado na configuração da empresa.")
        .arg(r.cStat)
        .arg(r.xMotivo);
}

} // namespace

Resultado busca(data::Connection& c, int empresa, const FabricaTransporte& fabrica, const Opcoes& o) {
    auto agora = [&] { return o.agora().toSecsSinceEpoch(); };
    auto ponto = [&](const char* p) {
        if (o.falha) o.falha(p);
    };
    const Configuracao cfg = leConfiguracao(c, empresa);
    Trava trava(c, empresa, agora());
    std::unique_ptr<Transporte> t;
    Resultado res;
    while (true) {
        Estado e = leEstado(c, empresa);
        const qint64 t0 = agora();
        if (e.chamadaEm) {
            aposChamadaSemResposta(c, empresa, e, e.chamadaEm, t0);
            e = leEstado(c, empresa);
        }
        res.ultNSU = e.ultNSU;
        res.maxNSU = e.maxNSU;
        const qint64 espera = std::max(e.proximaConsulta, e.bloqueadoAte);
        if (t0 < espera) {
            res.proxima = espera;
            res.situacao = e.bloqueadoAte > t0 ? Resultado::Bloqueado : Resultado::Aguardando;
            res.mensagem = e.bloqueadoAte > t0
                               ? QStringLiteral("O CNPJ está bloqueado pelo serviço por consultas em excesso; nenhuma consulta será feita antes de %1.")
                                     .arg(horaLocal(espera))
                               : QStringLiteral("Não há documentos novos para buscar agora; a próxima busca pode ser feita a partir de %1.")
                                     .arg(horaLocal(espera));
            return res;
        }
        if (!t) t = fabrica(cfg);
        marcaChamada(c, empresa, e, t0);
        ponto("antes-da-chamada");
        const QByteArray corpo = chama(c, empresa, e, t0, *t, cfg, pedido(cfg, Pedido::DistNsu, e.ultNSU), true);
        ++res.chamadas;
        ponto("depois-da-chamada");
        const Resposta r = le(c, empresa, e, t0, corpo, true);
        Estado n = e;
        n.chamadaEm = 0;
        n.ultimoCStat = r.cStat;
        n.ultimoMotivo = r.xMotivo;
        Gravacao g(c, empresa, t0);
        // read before the transaction opens, so it only writes
        const std::vector<Lido> pagina = r.cStat == 137 || r.cStat == 138 ? lePagina(r.docs) : std::vector<Lido>();
        c.startTransaction();
        try {
            if (r.cStat == 137 || r.cStat == 138) {
                std::vector<qint64> nsus;
                size_t i = 0;
                g.conhece(pagina);
                for (const Lido& d : pagina) {
                    g.documento(d);
                    nsus.push_back(d.nsu);
                    if (++i == (r.docs.size() + 1) / 2) ponto("meio-do-lote");
                }
                if (r.cStat == 138) g.lacunas(e.ultNSU, r.ultNSU, nsus);
                n.ultNSU = r.ultNSU;
                n.maxNSU = std::max(r.maxNSU, r.ultNSU);
                const bool fim = r.cStat == 137 || n.ultNSU >= n.maxNSU || n.ultNSU == e.ultNSU;
                n.proximaConsulta = fim ? t0 + kSegundosEspera : 0;
            } else if (r.cStat == 656) {
                n.bloqueadoAte = t0 + kSegundosEspera;
                n.proximaConsulta = std::max(n.proximaConsulta, n.bloqueadoAte);
            }
            g.estado(n);
            trava.renova(t0);
            ponto("antes-do-commit");
            c.commit();
        } catch (...) {
            if (c.inTransaction()) c.rollback();
            throw;
        }
        ponto("depois-do-commit");
        res.documentos += int(r.docs.size());
        res.novos += g.novos;
        res.recusados += g.recusados;
        res.repetidos += g.repetidos;
        res.ultNSU = n.ultNSU;
        res.maxNSU = n.maxNSU;
        res.cStat = r.cStat;
        res.xMotivo = r.xMotivo;
        if (r.cStat == 656) {
            res.situacao = Resultado::Bloqueado;
            res.proxima = n.bloqueadoAte;
            res.mensagem = QStringLiteral("O serviço bloqueou o CNPJ por consultas em excesso (656 - %1). Nenhuma consulta será feita antes de %2.")
                               .arg(r.xMotivo, horaLocal(n.bloqueadoAte));
            return res;
        }
        if (r.cStat != 137 && r.cStat != 138) {
            res.situacao = Resultado::Rejeitado;
            res.mensagem = mensagemRejeicao(r);
            return res;
        }
        if (n.proximaConsulta) {
            res.situacao = Resultado::Concluido;
            res.proxima = n.proximaConsulta;
            res.mensagem = QStringLiteral("Busca concluída até o NSU %1; a próxima busca pode ser feita a partir de %2.")
                               .arg(nsu15(n.ultNSU), horaLocal(n.proximaConsulta));
            return res;
        }
        if (o.progresso && !o.progresso(n.ultNSU, n.maxNSU, res.documentos)) {
            res.situacao = Resultado::Cancelado;
            res.mensagem = QStringLiteral("Busca interrompida no NSU %1; o que veio está gravado e a próxima busca continua daí.").arg(nsu15(n.ultNSU));
            return res;
        }
    }
}

namespace {

// A point query (consNSU or consChNFe): at most 20 an hour for the CNPJ, both kinds counted
// together, each counted before it is made.
Resultado pontual(data::Connection& c, int empresa, const Pedido& modelo, const FabricaTransporte& fabrica, const Opcoes& o) {
    const qint64 t0 = o.agora().toSecsSinceEpoch();
    const Configuracao cfg = leConfiguracao(c, empresa);
    Trava trava(c, empresa, t0);
    const Estado e = leEstado(c, empresa);
    const bool porChave = modelo.tipo == Pedido::ConsChave;
    const QString alvo = porChave ? QStringLiteral("chave %1").arg(modelo.chave) : QStringLiteral("NSU %1").arg(nsu15(modelo.nsu));
    Resultado res;
    res.ultNSU = e.ultNSU;
    res.maxNSU = e.maxNSU;
    if (e.bloqueadoAte > t0) {
        res.situacao = Resultado::Bloqueado;
        res.proxima = e.bloqueadoAte;
        res.mensagem = QStringLiteral("O CNPJ está bloqueado pelo serviço por consultas em excesso; nenhuma consulta será feita antes de %1.")
                           .arg(horaLocal(e.bloqueadoAte));
        return res;
    }
    const auto feitas = linhas(c, QStringLiteral("SELECT COUNT(*), MIN(MOMENTO) FROM NAVIR_FIS.DFE_CONSULTA_PONTUAL WHERE CODIGO_EMPRESA = :E "
                                                 "AND MOMENTO > :DESDE"),
                               {{QStringLiteral("E"), empresa, data::FieldType::Float},
                                {QStringLiteral("DESDE"), double(t0 - kSegundosEspera), data::FieldType::Float}});
    const int n = feitas.empty() ? 0 : feitas.front()[0].toInt();
    if (n >= kConsultasPontuaisPorHora) {
        res.situacao = Resultado::Aguardando;
        res.proxima = qint64(feitas.front()[1].toDouble()) + kSegundosEspera;
        res.mensagem = QStringLiteral("Já foram feitas %1 consultas pontuais (por NSU ou por chave) na última hora, o limite do serviço; a próxima "
                                      "pode ser feita a partir de %2.")
                           .arg(n)
                           .arg(horaLocal(res.proxima));
        return res;
    }
    auto t = fabrica(cfg);
    // counted before the call: a call made is a call made, even if its answer is lost
    emTransacao(c, [&] {
        c.execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_CONSULTA_PONTUAL (CODIGO_EMPRESA, MOMENTO, PEDIDO) VALUES (:E, :M, :P)"),
                  {{QStringLiteral("E"), empresa, data::FieldType::Float}, {QStringLiteral("M"), double(t0), data::FieldType::Float},
                   {QStringLiteral("P"), porChave ? modelo.chave : nsu15(modelo.nsu), data::FieldType::String}});
    });
    if (o.falha) o.falha("antes-da-chamada");
    Pedido p = pedido(cfg, modelo.tipo, modelo.nsu);
    p.chave = modelo.chave;
    const QByteArray corpo = chama(c, empresa, e, t0, *t, cfg, p, false);
    res.chamadas = 1;
    const Resposta r = le(c, empresa, e, t0, corpo, false);
    Gravacao g(c, empresa, t0);
    const std::vector<Lido> pagina = r.cStat == 137 || r.cStat == 138 ? lePagina(r.docs) : std::vector<Lido>();
    emTransacao(c, [&] {
        if (r.cStat == 137 || r.cStat == 138) {
            g.conhece(pagina);
            for (const Lido& d : pagina) {
                g.documento(d);
                // a document of a gap, whichever query brought it
                if (porChave) g.removeLacuna(d.nsu);
            }
            if (!porChave) g.removeLacuna(modelo.nsu);
        } else if (r.cStat == 656) {
            Estado b = e;
            b.bloqueadoAte = t0 + kSegundosEspera;
            b.proximaConsulta = std::max(b.proximaConsulta, b.bloqueadoAte);
            b.ultimoCStat = r.cStat;
            b.ultimoMotivo = r.xMotivo;
            g.estado(b);
        }
    });
    res.documentos = int(r.docs.size());
    res.novos = g.novos;
    res.recusados = g.recusados;
    res.repetidos = g.repetidos;
    res.cStat = r.cStat;
    res.xMotivo = r.xMotivo;
    if (r.cStat == 656) {
        res.situacao = Resultado::Bloqueado;
        res.proxima = t0 + kSegundosEspera;
        res.mensagem = QStringLiteral("O serviço bloqueou o CNPJ por consultas em excesso (656 - %1). Nenhuma consulta será feita antes de %2.")
                           .arg(r.xMotivo, horaLocal(res.proxima));
    } else if (r.cStat != 137 && r.cStat != 138) {
        res.situacao = Resultado::Rejeitado;
        res.mensagem = mensagemRejeicao(r);
    } else {
        res.mensagem = r.cStat == 138 ? QStringLiteral("%1 buscado: %2 documento(s).").arg(alvo).arg(r.docs.size())
                                      : QStringLiteral("O serviço não tem documento da %1 para este CNPJ.").arg(alvo);
        if (!porChave && r.cStat == 138) res.mensagem = QStringLiteral("NSU %1 buscado.").arg(nsu15(modelo.nsu));
        if (!porChave && r.cStat == 137) res.mensagem = QStringLiteral("O serviço não tem documento no NSU %1 para este CNPJ.").arg(nsu15(modelo.nsu));
    }
    return res;
}

} // namespace

Resultado buscaNsu(data::Connection& c, int empresa, qint64 nsu, const FabricaTransporte& fabrica, const Opcoes& o) {
    Pedido p;
    p.tipo = Pedido::ConsNsu;
    p.nsu = nsu;
    return pontual(c, empresa, p, fabrica, o);
}

Resultado buscaChave(data::Connection& c, int empresa, const QString& chave, const FabricaTransporte& fabrica, const Opcoes& o) {
    if (!chaveNFeValida(chave))
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("A chave de acesso \"%1\" não é válida: são 44 dígitos, o último o dígito verificador. Confira a chave.")
                           .arg(chave));
    Pedido p;
    p.tipo = Pedido::ConsChave;
    p.chave = chave;
    return pontual(c, empresa, p, fabrica, o);
}

} // namespace dfe
