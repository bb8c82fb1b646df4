// The congress sales file "VD": the event computer's sales and returns of a period,
// read a block of orders at a time and streamed to the file.
#include "mail/arquivoexportacao.h"
#include "mail/geradoresexportacao.h"
#include "mail/linhaexportacao.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <limits>

namespace nvx::mail {

namespace {

constexpr int kBlocoPedidos = 500;

const char* const kCondicaoVendas =
    " (c.op in ('2', '4') or c.bx in ('2', '4')) and c.dtped >= :inicio and c.dtped < :diaseguinte ";

QString textoVD(const db::Field& f)
{
    return f.isNull() ? QString() : f.asString().trimmed();
}

QString primeiro(const db::Field& f, int n = 1)
{
    return textoVD(f).left(n);
}

// The fields of one row by name, looked up once per query.
class CamposVD {
public:
    explicit CamposVD(db::Query& q) : q_(q) {}
    const db::Field& operator()(const char* nome)
    {
        auto it = cache_.constFind(nome);
        if (it == cache_.constEnd())
            it = cache_.insert(nome, &q_.fieldByName(QString::fromLatin1(nome)));
        return **it;
    }

private:
    db::Query& q_;
    QHash<const char*, const db::Field*> cache_;
};

QString donoPedido(qint64 nped)
{
    return QStringLiteral("do pedido %1").arg(nped);
}

// The lines of each order of a block, by order number.
using LinhasPorPedido = QHash<qint64, QStringList>;

void abreBloco(db::Query& q, const QString& sql, const QDate& inicio, const QDate& fim, qint64 de, qint64 ate)
{
    q.setSql(sql);
    q.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
    q.setParam(QStringLiteral("diaseguinte"), QDateTime(fim.addDays(1), QTime(0, 0)));
    q.setParam(QStringLiteral("de"), de);
    q.setParam(QStringLiteral("ate"), ate);
    q.open();
}

QString doBloco(const char* tabela, const char* colunas, const char* extra = "")
{
    return QStringLiteral("select x.nped, %1 from %2 x where x.nped in (select c.nped from ctr c where %3 and c.nped "
                          "between :de and :ate)%4 order by x.nped, x.nreg")
        .arg(QLatin1String(colunas), QLatin1String(tabela), QLatin1String(kCondicaoVendas), QLatin1String(extra));
}

void itensVD(db::Query& q, const char* tipo, LinhasPorPedido& saida)
{
    CamposVD f(q);
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nped = f("NPED").asLargeInt();
        LinhaExportacao l(QLatin1String(tipo), donoPedido(nped));
        l.tipo(QLatin1String(tipo))
            .texto("NBOOK", textoVD(f("NBOOK")), 6)
            .texto("Di", primeiro(f("DI")), 1)
            .texto("TpProd", textoVD(f("TPPROD")), 3)
            .numero("PrCusto", Centesimos(f("PRCUSTO").asCurrency()), 8, QLatin1Char(' '), 3)
            .numero("QTDE", f("QTDE").asLargeInt(), 4)
            .numero("PrLista", Centesimos(f("PRLISTA").asCurrency()), 10, QLatin1Char(' '), 3)
            .numero("PrUnit", f("PRUNIT").asCurrency().raw(), 10, QLatin1Char(' '), 5)
            .numero("Desconto", f("DESCONTO").asCurrency().raw(), 10, QLatin1Char(' '), 5)
            .numero("VlVENDA", Centesimos(f("VLVENDA").asCurrency()), 10, QLatin1Char(' '), 3);
        saida[nped] << l.linha();
    }
}

void finVD(db::Query& q, LinhasPorPedido& saida)
{
    CamposVD f(q);
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nped = f("NPED").asLargeInt();
        LinhaExportacao l(QStringLiteral("FIN"), donoPedido(nped));
        l.tipo(QStringLiteral("FIN"))
            .texto("FPG", textoVD(f("FPG")), 2)
            .texto("DC", textoVD(f("DC")), 1)
            .numero("VlPgto", Centesimos(f("VLPGTO").asCurrency()), 8, QLatin1Char(' '), 3)
            .texto("Banco", textoVD(f("BANCO")), 3)
            .texto("NDocto", textoVD(f("NDOCTO")), 16)
            .texto("Compl", textoVD(f("COMPL")), 4)
            .texto("Descricao", textoVD(f("DESCRICAO")), 50)
            .data(f("DTPGTO").isNull() ? QDate() : f("DTPGTO").asDate());
        if (textoVD(f("BAIXA")) == QLatin1String("S"))
            l.tipo(QStringLiteral("S")).data(f("DTBAIXA").isNull() ? QDate() : f("DTBAIXA").asDate());
        else
            l.tipo(QStringLiteral("N        "));
        saida[nped] << l.linha();
    }
}

void cxVD(db::Query& q, LinhasPorPedido& saida)
{
    CamposVD f(q);
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nped = f("NPED").asLargeInt();
        LinhaExportacao l(QStringLiteral("CX"), donoPedido(nped));
        l.tipo(QStringLiteral("CX"))
            .texto("FPG", primeiro(f("FPG"), 2), 2)
            .texto("DC", primeiro(f("DC")), 1)
            .texto("NDocto", textoVD(f("NDOCTO")), 16)
            .texto("Compl", textoVD(f("COMPL")), 4)
            .numero("Valor", Centesimos(f("VALOR").asCurrency()), 8, QLatin1Char(' '), 3)
            .texto("Descricao", textoVD(f("DESCRICAO")), 50)
            .data(f("DTVENCTO").isNull() ? QDate() : f("DTVENCTO").asDate());
        saida[nped] << l.linha();
    }
}

void nfVD(db::Query& q, LinhasPorPedido& saida)
{
    CamposVD f(q);
    // The ICMS rate and the IPI base have no column in the invoice rows: zero.
    static const char* const kValores[] = {"VLCONTABIL", "BASEICMS", nullptr, "IMPICMS", nullptr, "IMPIPI",
                                           "VLFRETE", "VLSEG", "VLACESS", "TOTPROD", "DESCONTO"};
    static const char* const kNomes[] = {"VLContabil", "BaseICMS", "AliqICMS", "ImpICMS", "BaseIPI", "ImpIPI",
                                         "VLFrete", "VlSeg", "VlAcess", "TOTPROD", "DESCONTO"};
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nped = f("NPED").asLargeInt();
        LinhaExportacao l(QStringLiteral("NF"), donoPedido(nped));
        l.tipo(QStringLiteral("NF"))
            .texto("ES", textoVD(f("ES")), 1)
            .data(f("DTEMISSAO").isNull() ? QDate() : f("DTEMISSAO").asDate())
            .texto("CodFiscal", textoVD(f("CODFISCAL")), 4)
            .texto("NatOp", textoVD(f("NATOP")), 30)
            .textoDireita("UF", textoVD(f("UF")), 2);
        for (int k = 0; k < 11; ++k)
            l.numero(kNomes[k], kValores[k] ? Centesimos(f(kValores[k]).asCurrency()) : 0, 8, QLatin1Char(' '), 3);
        l.texto("TPNF", textoVD(f("TPNF")), 2);
        saida[nped] << l.linha();
    }
}

QString ctrVD(CamposVD& f, qint64 nped)
{
    LinhaExportacao l(QStringLiteral("CTR"), donoPedido(nped));
    const QString nf = f("NF").isNull() ? QString() : QString::number(f("NF").asLargeInt());
    if (nf.size() > 6)
        l.recusa("NF", int(nf.size()), 6);
    l.tipo(QStringLiteral("CTR"))
        .zeros("NPed", nped, 7)
        .texto("OP", primeiro(f("OP")), 1)
        .texto("Cliforn", textoVD(f("CLIFORN")), 8)
        .texto("Tipo", primeiro(f("TIPO")), 1)
        .texto("ES", primeiro(f("ES")), 1)
        .texto("Usuario", textoVD(f("USUARIO")), 10)
        .data(f("DTPED").isNull() ? QDate() : f("DTPED").asDateTime().date())
        .texto("Hora", primeiro(f("HORA"), 5), 5)
        .zeros("VlPed", Centesimos(f("VLPED").asCurrency()), 8)
        .texto("Fpg", textoVD(f("FPG")), 2)
        .zeros("Parc", f("PARC").isNull() ? 0 : f("PARC").asLargeInt(), 2)
        .texto("NF", nf, 6)
        .texto("Serie", textoVD(f("SERIE")), 2)
        .texto("Vendedor", textoVD(f("VENDEDOR")), 10);
    return l.linha();
}

QString cfVD(CamposVD& f, qint64 nped)
{
    LinhaExportacao l(QStringLiteral("CF"), donoPedido(nped));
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
        l.texto(t.campo, textoVD(f(t.coluna)), t.largura);
    l.zeros("CODMUN", f("CF_CODMUN").isNull() ? 0 : f("CF_CODMUN").asLargeInt(), 7);
    return l.linha();
}

} // namespace

ResultadoExportacao GeraExpVendaCongresso(db::Connection& conexao, const QString& caminho, const QDate& inicio,
                                          const QDate& fim, const QDate& hoje, const ProgressoExportacao& progresso)
{
    ResultadoExportacao r;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select count(*) as n from ctr c where") + QLatin1String(kCondicaoVendas));
    q.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
    q.setParam(QStringLiteral("diaseguinte"), QDateTime(fim.addDays(1), QTime(0, 0)));
    q.open();
    const int total = q.eof() ? 0 : int(q.field(0).asLargeInt());
    q.close();
    if (total == 0) {
        r.mensagem = QStringLiteral("Não existem vendas neste período");
        return r;
    }

    ArquivoExportacao arquivo(caminho);
    r.mensagem = arquivo.abre();
    if (!r.mensagem.isEmpty())
        return r;
    // The customer row of each order comes with its header; its columns take "CF_".
    const QString sqlCabecalhos = QStringLiteral(
        "select c.nped, c.op, c.cliforn, c.tipo, c.es, c.usuario, c.dtped, c.hora, c.vlped, c.fpg, c.parc, c.nf, "
        "c.serie, c.vendedor, cf.codigo as cf_codigo, cf.nome as cf_nome, cf.endereco as cf_endereco, cf.num as cf_num, "
        "cf.complemento as cf_complemento, cf.bairro as cf_bairro, cf.cidade as cf_cidade, cf.cep as cf_cep, "
        "cf.estado as cf_estado, cf.telres as cf_telres, cf.telcom as cf_telcom, cf.fax as cf_fax, "
        "cf.contato as cf_contato, cf.inscr as cf_inscr, cf.cgc as cf_cgc, cf.emailnfe as cf_emailnfe, cf.fj as cf_fj, "
        "cf.subj1 as cf_subj1, cf.razsocial as cf_razsocial, cf.codmun as cf_codmun from ctr c "
        "left join cliforn cf on cf.tipo = 'C' and cf.codigo = c.cliforn where")
        + QLatin1String(kCondicaoVendas) + QStringLiteral(" and c.nped > :ultimo order by c.nped limit ")
        + QString::number(kBlocoPedidos);
    const QString sqlCli = doBloco("movcli", "x.nbook, x.di, x.tpprod, x.prcusto, x.qtde, x.prlista, x.prunit, "
                                             "x.desconto, x.vlvenda");
    const QString sqlFor = doBloco("movfor", "x.nbook, x.di, x.tpprod, x.prcusto, x.qtde, x.prlista, x.prunit, "
                                             "x.desconto, x.vlvenda");
    const QString sqlFin = doBloco("movfin", "x.fpg, x.dc, x.vlpgto, x.banco, x.ndocto, x.compl, x.descricao, "
                                             "x.dtpgto, x.baixa, x.dtbaixa",
                                   " and (x.baixa is null or x.baixa <> 'E')");
    const QString sqlCx = doBloco("caixa", "x.fpg, x.dc, x.ndocto, x.compl, x.valor, x.descricao, x.dtvencto");
    const QString sqlNf = QStringLiteral(
        "select x.nped, x.es, x.dtemissao, x.codfiscal, x.natop, x.uf, x.vlcontabil, x.baseicms, x.impicms, x.impipi, "
        "x.vlfrete, x.vlseg, x.vlacess, x.totprod, x.desconto, x.tpnf from nfiscal x where x.nped in (select c.nped "
        "from ctr c where") + QLatin1String(kCondicaoVendas) + QStringLiteral(" and c.nped between :de and :ate) order by x.nped");

    int escritos = 0, feitos = 0;
    // Order numbers are the integer column's: the first block starts below any of them.
    qint64 ultimo = std::numeric_limits<int>::min();
    try {
        db::Query cab(&conexao), filhos(&conexao);
        for (;;) {
            cab.setSql(sqlCabecalhos);
            cab.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
            cab.setParam(QStringLiteral("diaseguinte"), QDateTime(fim.addDays(1), QTime(0, 0)));
            cab.setParam(QStringLiteral("ultimo"), ultimo);
            cab.open();
            if (cab.eof())
                break;
            // The block's first and last orders; the children of the whole block come
            // in one statement each.
            cab.last();
            const qint64 ate = cab.fieldByName(QStringLiteral("NPED")).asLargeInt();
            cab.first();
            const qint64 de = cab.fieldByName(QStringLiteral("NPED")).asLargeInt();
            LinhasPorPedido cli, forn, fins, cxs, nfs;
            abreBloco(filhos, sqlCli, inicio, fim, de, ate);
            itensVD(filhos, "CLI", cli);
            abreBloco(filhos, sqlFor, inicio, fim, de, ate);
            itensVD(filhos, "FOR", forn);
            abreBloco(filhos, sqlFin, inicio, fim, de, ate);
            finVD(filhos, fins);
            abreBloco(filhos, sqlCx, inicio, fim, de, ate);
            cxVD(filhos, cxs);
            abreBloco(filhos, sqlNf, inicio, fim, de, ate);
            nfVD(filhos, nfs);
            filhos.close();

            CamposVD f(cab);
            for (; !cab.eof(); cab.next()) {
                const qint64 nped = f("NPED").asLargeInt();
                ultimo = nped;
                ++feitos;
                const QStringList& itens = textoVD(f("TIPO")) == QLatin1String("C") ? cli[nped] : forn[nped];
                if (!itens.isEmpty()) {
                    arquivo.linha(ctrVD(f, nped));
                    if (!f("CF_CODIGO").isNull())
                        arquivo.linha(cfVD(f, nped));
                    for (const QString& l : itens)
                        arquivo.linha(l);
                    for (const QString& l : fins.value(nped))
                        arquivo.linha(l);
                    for (const QString& l : cxs.value(nped))
                        arquivo.linha(l);
                    for (const QString& l : nfs.value(nped))
                        arquivo.linha(l);
                    ++escritos;
                }
                if (progresso)
                    progresso(feitos, total);
            }
            cab.close();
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
