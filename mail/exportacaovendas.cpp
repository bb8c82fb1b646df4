// The congress sales file "VD": the event computer's sales and returns of a period,
// read a block of orders at a time and streamed to the file.
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/camposlidos.h"
#include "mail/linhaexportacao.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <limits>
#include <vector>

namespace nvx::mail {

namespace {

constexpr int kBlocoPedidos = 500;

const char* const kCondicaoVendas =
    " (c.op in ('2', '4') or c.bx in ('2', '4')) and c.dtped >= ? and c.dtped < ? ";

// The lines of each order of a block, by order number.
using LinhasPorPedido = QHash<qint64, QStringList>;

// The rows of `tabela` that belong to the selected orders from after `de` up to `ate`.
QString doBloco(const char* tabela, const char* colunas, const char* extra = "")
{
    return QStringLiteral("select x.nped, %1 from %2 x where x.nped in (select c.nped from ctr c where %3 and c.nped "
                          "> ? and c.nped <= ?)%4 order by x.nped%5")
        .arg(QLatin1String(colunas), QLatin1String(tabela), QLatin1String(kCondicaoVendas), QLatin1String(extra),
             QLatin1String(qstrcmp(tabela, "nfiscal") == 0 ? "" : ", x.nreg"));
}

void itemVD(const CamposLidos& f, const char* tipo, LinhasPorPedido& saida)
{
    const qint64 nped = f.inteiro("NPED");
    LinhaExportacao l(QLatin1String(tipo), nped);
    l.tipo(QLatin1String(tipo))
        .texto("NBOOK", f.texto("NBOOK"), 6)
        .texto("Di", f.texto("DI").left(1), 1)
        .texto("TpProd", f.texto("TPPROD"), 3)
        .numero("PrCusto", Centesimos(f.moeda("PRCUSTO")), 8, QLatin1Char(' '), 3)
        .numero("QTDE", f.inteiro("QTDE"), 4)
        .numero("PrLista", Centesimos(f.moeda("PRLISTA")), 10, QLatin1Char(' '), 3)
        .numero("PrUnit", f.moeda("PRUNIT").raw(), 10, QLatin1Char(' '), 5)
        .numero("Desconto", f.moeda("DESCONTO").raw(), 10, QLatin1Char(' '), 5)
        .numero("VlVENDA", Centesimos(f.moeda("VLVENDA")), 10, QLatin1Char(' '), 3);
    saida[nped] << l.linha();
}

void finVD(const CamposLidos& f, LinhasPorPedido& saida)
{
    const qint64 nped = f.inteiro("NPED");
    LinhaExportacao l(QStringLiteral("FIN"), nped);
    l.tipo(QStringLiteral("FIN"))
        .texto("FPG", f.texto("FPG"), 2)
        .texto("DC", f.texto("DC"), 1)
        .numero("VlPgto", Centesimos(f.moeda("VLPGTO")), 8, QLatin1Char(' '), 3)
        .texto("Banco", f.texto("BANCO"), 3)
        .texto("NDocto", f.texto("NDOCTO"), 16)
        .texto("Compl", f.texto("COMPL"), 4)
        .texto("Descricao", f.texto("DESCRICAO"), 50)
        .data(f.data("DTPGTO"));
    if (f.texto("BAIXA") == QLatin1String("S"))
        l.tipo(QStringLiteral("S")).data(f.data("DTBAIXA"));
    else
        l.tipo(QStringLiteral("N        "));
    saida[nped] << l.linha();
}

void cxVD(const CamposLidos& f, LinhasPorPedido& saida)
{
    const qint64 nped = f.inteiro("NPED");
    LinhaExportacao l(QStringLiteral("CX"), nped);
    l.tipo(QStringLiteral("CX"))
        .texto("FPG", f.texto("FPG").left(2), 2)
        .texto("DC", f.texto("DC").left(1), 1)
        .texto("NDocto", f.texto("NDOCTO"), 16)
        .texto("Compl", f.texto("COMPL"), 4)
        .numero("Valor", Centesimos(f.moeda("VALOR")), 8, QLatin1Char(' '), 3)
        .texto("Descricao", f.texto("DESCRICAO"), 50)
        .data(f.data("DTVENCTO"));
    saida[nped] << l.linha();
}

void nfVD(const CamposLidos& f, LinhasPorPedido& saida)
{
    // The ICMS rate and the IPI base have no column in the invoice rows: zero.
    static const char* const kValores[] = {"VLCONTABIL", "BASEICMS", nullptr, "IMPICMS", nullptr, "IMPIPI",
                                           "VLFRETE", "VLSEG", "VLACESS", "TOTPROD", "DESCONTO"};
    static const char* const kNomes[] = {"VLContabil", "BaseICMS", "AliqICMS", "ImpICMS", "BaseIPI", "ImpIPI",
                                         "VLFrete", "VlSeg", "VlAcess", "TOTPROD", "DESCONTO"};
    const qint64 nped = f.inteiro("NPED");
    LinhaExportacao l(QStringLiteral("NF"), nped);
    l.tipo(QStringLiteral("NF"))
        .texto("ES", f.texto("ES"), 1)
        .data(f.data("DTEMISSAO"))
        .texto("CodFiscal", f.texto("CODFISCAL"), 4)
        .texto("NatOp", f.texto("NATOP"), 30)
        .textoDireita("UF", f.texto("UF"), 2);
    for (int k = 0; k < 11; ++k)
        l.numero(kNomes[k], kValores[k] ? Centesimos(f.moeda(kValores[k])) : 0, 8, QLatin1Char(' '), 3);
    l.texto("TPNF", f.texto("TPNF"), 2);
    saida[nped] << l.linha();
}

QString ctrVD(const CamposLidos& f, qint64 nped)
{
    LinhaExportacao l(QStringLiteral("CTR"), nped);
    const QString nf = f.nulo("NF") ? QString() : QString::number(f.inteiro("NF"));
    if (nf.size() > 6)
        l.recusa("NF", int(nf.size()), 6);
    l.tipo(QStringLiteral("CTR"))
        .zeros("NPed", nped, 7)
        .texto("OP", f.texto("OP").left(1), 1)
        .texto("Cliforn", f.texto("CLIFORN"), 8)
        .texto("Tipo", f.texto("TIPO").left(1), 1)
        .texto("ES", f.texto("ES").left(1), 1)
        .texto("Usuario", f.texto("USUARIO"), 10)
        .data(f.data("DTPED"))
        .texto("Hora", f.texto("HORA").left(5), 5)
        .zeros("VlPed", Centesimos(f.moeda("VLPED")), 8)
        .texto("Fpg", f.texto("FPG"), 2)
        .zeros("Parc", f.inteiro("PARC"), 2)
        .texto("NF", nf, 6)
        .texto("Serie", f.texto("SERIE"), 2)
        .texto("Vendedor", f.texto("VENDEDOR"), 10);
    return l.linha();
}

QString cfVD(const CamposLidos& f, qint64 nped)
{
    LinhaExportacao l(QStringLiteral("CF"), nped);
    struct TextoCF {
        const char* campo;
        const char* coluna;
        int largura;
    };
    static const TextoCF kTextos[] = {
        {"Nome", "CF_NOME", 50},          {"Endereco", "CF_ENDERECO", 70}, {"num", "CF_NUM", 10},
        {"complemento", "CF_COMPLEMENTO", 20}, {"Bairro", "CF_BAIRRO", 20}, {"Cidade", "CF_CIDADE", 20},
        {"CEP", "CF_CEP", 9},             {"Estado", "CF_ESTADO", 2},      {"TelRes", "CF_TELRES", 20},
        {"TelCom", "CF_TELCOM", 20},      {"Fax", "CF_FAX", 20},           {"Contato", "CF_CONTATO", 20},
        {"Inscr", "CF_INSCR", 15},        {"CGC", "CF_CGC", 18},           {"Emailnfe", "CF_EMAILNFE", 50},
        {"FJ", "CF_FJ", 1},               {"SUBJ1", "CF_SUBJ1", 3},        {"RAZSOCIAL", "CF_RAZSOCIAL", 70}};
    l.tipo(QStringLiteral("CF"));
    for (const TextoCF& t : kTextos)
        l.texto(t.campo, f.texto(t.coluna), t.largura);
    l.zeros("CODMUN", f.inteiro("CF_CODMUN"), 7);
    return l.linha();
}

// An order's header as read, its records laid out: those of an order with no items
// are never written, so a value of theirs that does not fit is kept as the refusal
// and raised only if the order is written.
struct CabecalhoVD {
    qint64 nped = 0;
    bool cliente = false;
    QString ctr, cf, recusa;
};

CabecalhoVD cabecalhoVD(const CamposLidos& f)
{
    CabecalhoVD c;
    c.nped = f.inteiro("NPED");
    c.cliente = f.texto("TIPO") == QLatin1String("C");
    try {
        c.ctr = ctrVD(f, c.nped);
        if (!f.nulo("CF_CODIGO"))
            c.cf = cfVD(f, c.nped);
    } catch (const ErroLeiaute& e) {
        c.recusa = e.mensagem();
    }
    return c;
}

} // namespace

ResultadoExportacao GeraExpVendaCongresso(db::Connection& conexao, const QString& caminho, const QDate& inicio,
                                          const QDate& fim, const QDate& hoje, const ProgressoExportacao& progresso)
{
    ResultadoExportacao r;
    const QVariantList periodo{QDateTime(inicio, QTime(0, 0)), QDateTime(fim.addDays(1), QTime(0, 0))};
    const int total = conexao.scalar(QStringLiteral("select count(*) from ctr c where") + QLatin1String(kCondicaoVendas),
                                     periodo)
                          .toInt();
    if (total == 0) {
        r.mensagem = QStringLiteral("Não existem vendas neste período");
        return r;
    }

    ArquivoExportacao arquivo(caminho);
    r.mensagem = arquivo.abre();
    if (!r.mensagem.isEmpty())
        return r;
    // The orders go a block at a time: the block's headers with their customer rows
    // (columns "CF_") first, the block ending at the last of them; then its items,
    // receivables, cash rows and invoices in one statement each; then the block is
    // written. An order posted meanwhile is read whole in a later block, or, when
    // its number falls in a block whose headers were read before it, left whole to
    // the next export: its items are never written without their header.
    const QString sqlCabecalhos = QStringLiteral(
        "select c.nped, c.op, c.cliforn, c.tipo, c.es, c.usuario, c.dtped, c.hora, c.vlped, c.fpg, c.parc, c.nf, "
        "c.serie, c.vendedor, cf.codigo as cf_codigo, cf.nome as cf_nome, cf.endereco as cf_endereco, cf.num as cf_num, "
        "cf.complemento as cf_complemento, cf.bairro as cf_bairro, cf.cidade as cf_cidade, cf.cep as cf_cep, "
        "cf.estado as cf_estado, cf.telres as cf_telres, cf.telcom as cf_telcom, cf.fax as cf_fax, "
        "cf.contato as cf_contato, cf.inscr as cf_inscr, cf.cgc as cf_cgc, cf.emailnfe as cf_emailnfe, cf.fj as cf_fj, "
        "cf.subj1 as cf_subj1, cf.razsocial as cf_razsocial, cf.codmun as cf_codmun from ctr c "
        "left join cliforn cf on cf.tipo = 'C' and cf.codigo = c.cliforn where")
        + QLatin1String(kCondicaoVendas) + QStringLiteral(" and c.nped > ? order by c.nped limit ")
        + QString::number(kBlocoPedidos);
    const char* const kColunasItem = "x.nbook, x.di, x.tpprod, x.prcusto, x.qtde, x.prlista, x.prunit, x.desconto, x.vlvenda";
    const QString sqlCli = doBloco("movcli", kColunasItem);
    const QString sqlFor = doBloco("movfor", kColunasItem);
    const QString sqlFin = doBloco("movfin", "x.fpg, x.dc, x.vlpgto, x.banco, x.ndocto, x.compl, x.descricao, "
                                             "x.dtpgto, x.baixa, x.dtbaixa",
                                   " and (x.baixa is null or x.baixa <> 'E')");
    const QString sqlCx = doBloco("caixa", "x.fpg, x.dc, x.ndocto, x.compl, x.valor, x.descricao, x.dtvencto");
    const QString sqlNf = doBloco("nfiscal", "x.es, x.dtemissao, x.codfiscal, x.natop, x.uf, x.vlcontabil, x.baseicms, "
                                             "x.impicms, x.impipi, x.vlfrete, x.vlseg, x.vlacess, x.totprod, x.desconto, "
                                             "x.tpnf");

    int escritos = 0, feitos = 0;
    // Order numbers are the integer column's: the first block starts below any of them.
    qint64 ultimo = std::numeric_limits<int>::min();
    try {
        for (;;) {
            // Each statement's rows come one at a time and are laid out as they come;
            // the screen is told (and may run statements) only between statements.
            std::vector<CabecalhoVD> cabecalhos;
            cabecalhos.reserve(kBlocoPedidos);
            CamposLidos campos;
            db::readForward(conexao, sqlCabecalhos, periodo + QVariantList{ultimo}, [&](const db::ForwardRow& linha) {
                campos.linha(linha);
                cabecalhos.push_back(cabecalhoVD(campos));
            });
            if (cabecalhos.empty())
                break;
            const qint64 ate = cabecalhos.back().nped;
            const QVariantList bloco = periodo + QVariantList{ultimo, ate};
            LinhasPorPedido cli, forn, fins, cxs, nfs;
            const auto le = [&](const QString& sql, const auto& linhaDe, LinhasPorPedido& saida) {
                CamposLidos f;
                db::readForward(conexao, sql, bloco, [&](const db::ForwardRow& linha) {
                    f.linha(linha);
                    linhaDe(f, saida);
                });
            };
            le(sqlCli, [](const CamposLidos& f, LinhasPorPedido& s) { itemVD(f, "CLI", s); }, cli);
            le(sqlFor, [](const CamposLidos& f, LinhasPorPedido& s) { itemVD(f, "FOR", s); }, forn);
            le(sqlFin, finVD, fins);
            le(sqlCx, cxVD, cxs);
            le(sqlNf, nfVD, nfs);

            for (const CabecalhoVD& c : cabecalhos) {
                ++feitos;
                const QStringList itens = (c.cliente ? cli : forn).value(c.nped);
                if (!itens.isEmpty()) {
                    if (!c.recusa.isEmpty())
                        throw ErroLeiaute(c.recusa);
                    arquivo.linha(c.ctr);
                    if (!c.cf.isEmpty())
                        arquivo.linha(c.cf);
                    for (const QString& l : itens)
                        arquivo.linha(l);
                    for (const LinhasPorPedido* grupo : {&fins, &cxs, &nfs})
                        for (const QString& l : grupo->value(c.nped))
                            arquivo.linha(l);
                    ++escritos;
                }
                if (progresso)
                    progresso(feitos, total);
            }
            if (int(cabecalhos.size()) < kBlocoPedidos)
                break;
            ultimo = ate;
        }
    } catch (const ErroLeiaute& e) {
        r.mensagem = e.mensagem();
        return r;
    }
    if (escritos == 0) {
        r.mensagem = QStringLiteral("Não existem vendas neste período");
        return r;
    }
    // The header counts the orders written; the last line counts every line, itself
    // and the header included. Both widen rather than cut a count that outgrows them.
    const QString cabecalho = QStringLiteral("VD") + QString::number(escritos).rightJustified(4, QLatin1Char(' '))
                              + hoje.toString(QStringLiteral("dd/MM/yy"));
    const QString rodape = QStringLiteral("FIM") + QString::number(arquivo.linhas() + 2).rightJustified(6, QLatin1Char('0'));
    r.mensagem = arquivo.conclui(cabecalho, rodape);
    if (!r.mensagem.isEmpty())
        return r;
    r.gerado = true;
    return r;
}

} // namespace nvx::mail
