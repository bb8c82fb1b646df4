#include "exchange/webshop/arquivossite.h"
#include "core/sistema/principal.h"
#include "exchange/catalog_data/dadoscatalogo.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/sqlparams.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/base/windows1252.h"
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>
#include <vector>

using nvx::core::principal;

namespace nvx::exchange::webshop {

namespace {

bool temLinha(db::Connection& c, const QString& tabela)
{
    return c.scalar(QStringLiteral("select count(*) from (select 1 from %1 limit 1) s").arg(tabela)).toInt() > 0;
}

// Saves the lines under a temporary name and renames: never half a file under the name.
bool salvaLinhasSite(const QString& caminho, const QStringList& linhas)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(toWindows1252Lines(linhas));
    return f.commit();
}

QString zerosSite(qint64 n, int largura)
{
    return QString::number(n).rightJustified(largura, QLatin1Char('0'));
}

} // namespace

bool TemSincRawe(db::Connection& c)
{
    return temLinha(c, QStringLiteral("rawe"));
}

bool TemNVPLACE(db::Connection& c)
{
    return temLinha(c, QStringLiteral("tab_mp"));
}

EstoqueSite::EstoqueSite(db::Connection& c, const QString& pasta, ProgressoSite progresso)
    : c_(c), pasta_(pasta), progresso_(std::move(progresso))
{
}

bool EstoqueSite::GeraExportEstoque()
{
    Nome.clear();
    Caminho.clear();
    const QString filial = principal().vFilial;
    if (progresso_)
        progresso_(QStringLiteral("Verificando posição de Estoque"), 0, 0);
    const bool servidor = c_.backend() == db::Backend::PostgreSQL;
    // The changed rows marked 'T' (the upload clears them; rows still 'T' from a failed
    // upload go again), then read front to back in one pass with their products' ISBNs;
    // a row without a product has no ISBN at all and is left out. The server marks and
    // hands on the rows in one statement, so that it joins exactly those rows to the
    // catalogue whatever it knows of the marks. The server's texts compare as their lower
    // case does: the codes sorted by it keep the stock row's order, each lowered once
    // rather than at every comparison.
    struct LinhaEstoque {
        QString nbook, isbn;
        double qtde = 0;
    };
    std::vector<LinhaEstoque> produtos;
    const auto linha = [&](const db::ForwardRow& r) {
        if (!r.isNull(2))
            produtos.push_back({r.text(0), r.text(2), r.number(1)});
    };
    const QString saldo = QStringLiteral("coalesce(e.disp, 0) + coalesce(e.dp, 0) - coalesce(e.reserva, 0) + coalesce(e.disp_ff, 0)");
    if (servidor) {
        db::readForward(c_,
                        QStringLiteral("with m as (update estoque e set atualizar='T' where e.filial=? and e.atualizar in ('S', 'T') "
                                       "returning e.nbook, %1 as qtde) select m.nbook, m.qtde, coalesce(l.isbn1, '') "
                                       "from m join livros l on l.nbook=m.nbook order by lower(m.nbook::text)")
                            .arg(saldo),
                        {filial}, linha);
    } else {
        c_.exec(QStringLiteral("update estoque set atualizar='T' where filial=? and atualizar='S'"), {filial});
        db::readForward(c_,
                        QStringLiteral("select e.nbook, %1, (select coalesce(l.isbn1, '') from livros l where "
                                       "l.nbook=e.nbook) from estoque e where e.filial=? and e.atualizar='T' order by e.nbook")
                            .arg(saldo),
                        {filial}, linha);
    }
    // Less what the unsent site orders hold reserved, per product, read apart: joined to
    // the marked rows it could be worked out again for each of them. On the server the
    // orders are found first and their items then by order number, whatever the server
    // knows of orders and items just imported (taking both for a few, it compared each
    // item with each order).
    QHash<QString, double> reservado;
    const auto reserva = [&](const db::ForwardRow& r) { reservado[r.text(0).toCaseFolded()] += r.number(1); };
    const QString abertos = QStringLiteral("(p.env is null or p.env='') and p.nsite>0");
    if (servidor) {
        QVariantList pedidos;
        db::readForward(c_, QStringLiteral("select p.nped from ctrped p where ") + abertos, {},
                        [&](const db::ForwardRow& r) { pedidos << r.integer(0); });
        if (!pedidos.isEmpty())
            db::readForward(c_,
                            QStringLiteral("select i.nbook, sum(i.qtde) from orc i where i.nped = any(cast(? as integer[])) "
                                           "and i.baixa='R' group by i.nbook"),
                            {db::arrayLiteral(pedidos)}, reserva);
    } else {
        db::readForward(c_,
                        QStringLiteral("select i.nbook, sum(i.qtde) from orc i join ctrped p on p.nped=i.nped where %1 "
                                       "and i.baixa='R' group by i.nbook")
                            .arg(abertos),
                        {}, reserva);
    }
    if (!reservado.isEmpty())
        for (LinhaEstoque& p : produtos)
            p.qtde -= reservado.value(p.nbook.toCaseFolded());
    QStringList linhas;
    const int total = int(produtos.size());
    if (progresso_)
        progresso_(QStringLiteral("Criando arquivo de Posição de Estoque"), 0, total);
    for (const LinhaEstoque& p : produtos) {
        const qint64 qtde = std::max<qint64>(0, qint64(std::llround(p.qtde)));
        linhas << QLatin1Char('\'') + p.nbook.leftJustified(6, QLatin1Char(' ')) + QStringLiteral("',") + QString::number(qtde)
                      + QLatin1Char(',') + p.isbn.trimmed();
        if (progresso_ && linhas.size() % 500 == 0)
            progresso_(QString(), int(linhas.size()), total);
    }
    if (linhas.isEmpty())
        return true;
    const QString nome = QStringLiteral("EST_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                         + QStringLiteral(".TXT");
    if (!salvaLinhasSite(pasta_ + nome, linhas))
        return false;
    Nome = nome;
    Caminho = pasta_ + nome;
    return true;
}

bool EstoqueSite::UpLoadEstoque(const EnviaArquivoSite& envia)
{
    Erro.clear();
    if (Nome.isEmpty())
        return true;
    if (progresso_)
        progresso_(QStringLiteral("Transferindo posição de estoque..."), 0, 0);
    const int enviado = envia(Caminho, Nome);
    if (enviado <= 0) {
        if (enviado == 0)
            Erro = QStringLiteral("O arquivo de estoque ") + Nome + QStringLiteral(" não subiu. Entrar em contato com o suporte");
        return false;
    }
    // Rows changed again meanwhile are 'S' once more and go with the next file.
    c_.exec(QStringLiteral("update estoque set atualizar=null where filial=? and atualizar='T'"), {principal().vFilial});
    return true;
}

LogSiteArquivo::LogSiteArquivo(db::Connection& c, const QString& pasta, bool soDoSite, ProgressoSite progresso)
    : c_(c), pasta_(pasta), soDoSite_(soDoSite), progresso_(std::move(progresso))
{
}

LogSiteArquivo::~LogSiteArquivo() = default;

int LogSiteArquivo::AchaUltLog()
{
    return c_.scalar(QStringLiteral("select coalesce(max(arq), 0) from logsite")).toInt();
}

bool LogSiteArquivo::GeraLogSite()
{
    Nome.clear();
    Caminho.clear();
    Avisos.clear();
    linhas_.clear();
    itens_.clear();
    t_.reset();
    if (progresso_)
        progresso_(QStringLiteral("Verificando log de status para o site"), 0, 0);
    const QString filial = principal().vFilial;
    auto t = std::make_unique<db::Transaction>(c_);
    // One status file per number: a second workstation waits here until this file is
    // recorded or given up.
    c_.exec(QStringLiteral("update empresa set snv=snv where filial=?"), {filial});
    // The rows first, read by position in one pass: a large file is mostly plain lines.
    struct LinhaLog {
        qint64 nreg = 0, nsite = 0, nf = 0;
        int status = 0, nped = 0;
        QString serie, tpnf;
    };
    std::vector<LinhaLog> registros;
    {
        const QString colunas = QStringLiteral("select nreg, stsite, nsite, nped, nf, serie, tpnf from logsite where arq is null");
        const auto le = [&](const db::ForwardRow& q) {
            registros.push_back({q.integer(0), q.integer(2), q.integer(4), int(q.integer(1)), int(q.integer(3)), q.text(5),
                                 q.text(6)});
        };
        if (soDoSite_)
            db::readForward(c_, colunas + QStringLiteral(" and filial=? and (vendedor is null or vendedor<>'EV') order by nreg"),
                            {filial}, le);
        else
            db::readForward(c_, colunas + QStringLiteral(" order by nreg"), {}, le);
    }
    if (registros.empty())
        return true;
    const int total = int(registros.size());
    if (progresso_)
        progresso_(QStringLiteral("Criando arquivo de Status para o site"), 0, total);
    Numero = AchaUltLog() + 1;

    db::Query itens(&c_);
    itens.setSql(QStringLiteral("select nreg, nbook, qtde, qtbaixa from orc where nped=:n and baixa=:b and logsite is null "
                                "order by nreg"));
    db::Query ctr(&c_);
    ctr.setSql(QStringLiteral("select nped, transp, rastreamento from ctr where nf=:nf and op='2' and serie=:s and tpnf=:t"));
    QStringList linhas;
    int posicao = 0;
    for (const LinhaLog& r : registros) {
        ++posicao;
        const qint64 nreg = r.nreg;
        const int status = r.status;
        const qint64 nsite = r.nsite;
        const int nped = r.nped;
        const qint64 nf = r.nf;
        const bool faturado = status == 97 || status == 99 || status == 198;
        if (status < 0 || status > 999 || nsite < 0 || nsite > 99999999 || (faturado && nf > 999999999)) {
            Avisos << QStringLiteral("Status %1 do pedido %2 não enviado: valor maior que o campo do arquivo")
                          .arg(status)
                          .arg(nsite);
            continue;
        }
        const QString cabeca = zerosSite(status, 3) + zerosSite(nsite, 8);
        const QString linhaStatus = cabeca + QString(24, QLatin1Char(' '));
        if (status == 7 || status == 9) {
            itens.close();
            itens.setParam(QStringLiteral("n"), nped);
            itens.setParam(QStringLiteral("b"), status == 7 ? QStringLiteral("E") : QStringLiteral("C"));
            itens.open();
            if (!itens.isEmpty()) {
                linhas << linhaStatus;
                for (; !itens.eof(); itens.next()) {
                    linhas << itens[QStringLiteral("NBOOK")].asString().leftJustified(6, QLatin1Char(' '))
                                  + zerosSite(itens[QStringLiteral("QTDE")].asInteger()
                                                  - itens[QStringLiteral("QTBAIXA")].asInteger(),
                                              2);
                    itens_.push_back(itens[QStringLiteral("NREG")].asLargeInt());
                }
            }
            linhas_.push_back(nreg);
        } else if (faturado) {
            if (nf > 0) {
                ctr.close();
                ctr.setParam(QStringLiteral("nf"), nf);
                ctr.setParam(QStringLiteral("s"), r.serie);
                ctr.setParam(QStringLiteral("t"), r.tpnf);
                ctr.open();
                if (!ctr.isEmpty()) {
                    const QString xml =
                        c_.scalar(QStringLiteral("select max(xml) from nfiscal where nped=?"), {ctr[QStringLiteral("NPED")].asInteger()})
                            .toString()
                            .left(44);
                    linhas << cabeca + zerosSite(nf, 9)
                                  + ctr[QStringLiteral("TRANSP")].asString().trimmed().leftJustified(6, QLatin1Char(' '))
                                  + ctr[QStringLiteral("RASTREAMENTO")].asString().trimmed().leftJustified(12, QLatin1Char(' '))
                                  + xml;
                    // The items invoiced for the site order, for a partial invoice.
                    for (; status == 97 && !ctr.eof(); ctr.next()) {
                        db::Query mov(&c_);
                        mov.setSql(QStringLiteral("select m.nbook, m.qtde from movcli m join orc o on o.nreg=m.nregant "
                                                  "where m.nped=:p and o.nped=:o order by m.nreg"));
                        mov.setParam(QStringLiteral("p"), ctr[QStringLiteral("NPED")].asInteger());
                        mov.setParam(QStringLiteral("o"), nped);
                        mov.open();
                        if (mov.isEmpty())
                            continue;
                        for (; !mov.eof(); mov.next())
                            linhas << mov[QStringLiteral("NBOOK")].asString().leftJustified(6, QLatin1Char(' '))
                                          + zerosSite(mov[QStringLiteral("QTDE")].asInteger(), 2);
                        break;
                    }
                }
            }
            if (status == 198 || nf > 0)
                linhas_.push_back(nreg);
        } else {
            linhas << linhaStatus;
            linhas_.push_back(nreg);
        }
        if (progresso_ && posicao % 500 == 0)
            progresso_(QString(), posicao, total);
    }
    // Only rows with nothing to say (an invoice not found): no file; they wait.
    if (linhas.isEmpty()) {
        linhas_.clear();
        itens_.clear();
        return true;
    }
    t_ = std::move(t);
    linhas << QStringLiteral("000");
    const QString nome = QStringLiteral("LOG%1.TXT").arg(Numero);
    if (!salvaLinhasSite(pasta_ + nome, linhas)) {
        Desiste();
        return false;
    }
    Nome = nome;
    Caminho = pasta_ + nome;
    return true;
}

bool LogSiteArquivo::UpLoadLogSite(const EnviaArquivoSite& envia)
{
    Erro.clear();
    if (!t_ || Nome.isEmpty())
        return true;
    if (progresso_)
        progresso_(QStringLiteral("Transferindo arquivo de log ..."), 0, 0);
    const int enviado = envia(Caminho, Nome);
    if (enviado <= 0) {
        if (enviado == 0)
            Erro = QStringLiteral("O arquivo de log ") + Nome + QStringLiteral(" não subiu. Entrar em contato com o suporte");
        Desiste();
        return false;
    }
    return MarcaLogSite();
}

bool LogSiteArquivo::MarcaLogSite()
{
    if (!t_)
        return true;
    try {
        for (qint64 nreg : linhas_)
            c_.exec(QStringLiteral("update logsite set arq=? where nreg=? and arq is null"), {Numero, nreg});
        for (qint64 nreg : itens_)
            c_.exec(QStringLiteral("update orc set logsite=? where nreg=? and logsite is null"), {Numero, nreg});
        t_->commit();
        t_.reset();
        return true;
    } catch (const std::exception&) {
        Desiste();
        Erro = QStringLiteral("Erro ao gravar número do arquivo, após subir log\rEntrar em contato com o suporte.");
        return false;
    }
}

void LogSiteArquivo::Desiste()
{
    t_.reset();
    linhas_.clear();
    itens_.clear();
}

} // namespace nvx::exchange::webshop
