#include "fiscal_export/alterdata/notascontabeis.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace nvx::fiscal_export::contabil {

using sintegra::moedaDe;

namespace {

QString chaveParte(const QString& tipo, const QString& codigo)
{
    return tipo + QLatin1Char('|') + codigo;
}

// The column read once (PostgreSQL's driver converts the value at every reading).
QString texto(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString();
}

const char* const kTiposEscriturados[] = {"NE", "NC", "NF"};

} // namespace

void TipoParteDe(const QString& tipocf, QString& tabela, QString& tipoCli)
{
    if (tipocf == QLatin1String("CL") || tipocf == QLatin1String("C")) {
        tabela = QStringLiteral("MOVCLI");
        tipoCli = QStringLiteral("C");
    } else if (tipocf == QLatin1String("FF") || tipocf == QLatin1String("F")) {
        tabela = QStringLiteral("MOVFOR");
        tipoCli = QStringLiteral("F");
    } else {
        tabela = QStringLiteral("MOVFIL");
        tipoCli = QStringLiteral("X");
    }
}

bool ParteContabil::contribuinte() const
{
    const QString ie = INSCR.trimmed();
    return !estrangeiro() && SoDigitos(CGC).size() == 14 && !ie.isEmpty() && ie != QLatin1String("ISENTO");
}

QString NotaContabil::descricao() const
{
    return QStringLiteral("NF %1 série %2").arg(numero(), SERIE.trimmed());
}

bool NotaContabil::escrituravel() const
{
    for (const char* t : kTiposEscriturados)
        if (tipo == QLatin1String(t))
            return true;
    return false;
}

const ParteContabil* NotasDoPeriodo::parteDe(const NotaContabil& n) const
{
    const auto i = partes.constFind(chaveParte(n.tipoCli, n.CLIFORN));
    return i == partes.constEnd() ? nullptr : &i.value();
}

QStringList NotasDoPeriodo::partesFaltando() const
{
    QStringList faltam;
    for (const NotaContabil& n : notas)
        if ((n.escrituravel() || n.tipo == QLatin1String("CF")) && !parteDe(n))
            faltam << QStringLiteral("%1: cliente/fornecedor %2 não cadastrado.").arg(n.descricao(), n.CLIFORN.trimmed());
    return faltam;
}

namespace {

// The documents of the period united with the voided numbers, without parties: the
// columns NPED, DTEMISSAO, DTCAD, NF, SERIE, ES, CLIFORN, TIPOCF, CODFISCAL, NATOP,
// NOSSANF, XML, TIPO; its values appended to `valores`.
QString documentosDoPeriodo(const EstadoExportacao& estado, const FiltroNotas& filtro, QVariantList& valores)
{
    QString sql = QStringLiteral(
        "SELECT N.NPED, N.DTEMISSAO, N.DTCAD, N.NF, N.SERIE, N.ES, N.CLIFORN, N.TIPOCF, N.CODFISCAL, N.NATOP, "
        "CASE WHEN N.NOSSANF THEN 1 ELSE 0 END AS NOSSANF, N.XML, N.TPNF AS TIPO FROM NFISCAL N");
    if (!filtro.esOperacao.isEmpty()) {
        sql += QStringLiteral(" JOIN CTR O ON O.NPED = N.NPED AND O.ES = ?");
        valores << filtro.esOperacao;
    }
    sql += QStringLiteral(" WHERE N.DTCAD BETWEEN ? AND ?");
    valores << estado.inicio << estado.fim;
    if (!filtro.esNota.isEmpty()) {
        sql += QStringLiteral(" AND N.ES = ?");
        valores << filtro.esNota;
    }
    if (!filtro.tipos.isEmpty()) {
        sql += QStringLiteral(" AND N.TPNF IN (");
        for (int i = 0; i < filtro.tipos.size(); ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            valores << filtro.tipos.at(i);
        }
        sql += QLatin1Char(')');
    }
    if (filtro.excluiCupons)
        sql += QStringLiteral(" AND N.TPNF <> 'CF'");
    if (!filtro.caixa.isEmpty()) {
        sql += QStringLiteral(" AND N.CAIXA = ?");
        valores << filtro.caixa;
    }
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND N.FILIAL = ?");
        valores << estado.filial;
    }
    sql += QStringLiteral(" UNION SELECT 0, U.DTEMISSAO, U.DTEMISSAO, U.NF, U.SERIE, U.ES, U.CLIFORN, U.TIPO, '', '', 1, "
                          "U.XML, U.STATUS FROM NFINUTIL U WHERE U.DTCAD BETWEEN ? AND ?");
    valores << estado.inicio << estado.fim;
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND U.FILIAL = ?");
        valores << estado.filial;
    }
    return sql;
}

// The file's order of the documents (`x` the table's alias with its dot); the columns
// after the first three only make it total, so that the item reading meets the
// documents in the same order.
QString ordemDocumentos(const char* x)
{
    return QStringLiteral("%1DTEMISSAO, %1NOSSANF, %1NF, %1SERIE, %1CLIFORN, %1TIPO, %1ES, %1NPED").arg(QLatin1String(x));
}

} // namespace

NotasDoPeriodo LeNotasDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const FiltroNotas& filtro)
{
    QVariantList valores;
    QString sql = documentosDoPeriodo(estado, filtro, valores);
    // Each party is read with its documents, by the type letter its document gives.
    const QString colunasParte = QStringLiteral(
        "P.CODIGO, P.CGC, P.RAZSOCIAL, P.NOME, P.ENDERECO, P.NUM, P.COMPLEMENTO, P.BAIRRO, P.CIDADE, P.CEP, P.ESTADO, "
        "P.TELRES, P.TELCOM, P.FAX, P.INSCR, P.EMAIL, P.IM, P.FJ, P.CONTATO, P.SUFRAMA, P.CODMUN, PA.BACEN, P.DTCAD, P.DTNASC");
    // Each document numbered in the file's order, as the item reading numbers it.
    sql = QStringLiteral("SELECT X.*, ") + colunasParte + QStringLiteral(" FROM (SELECT D.*, ROW_NUMBER() OVER (ORDER BY ")
        + ordemDocumentos("D.") + QStringLiteral(") AS POSICAO FROM (") + sql
        + QStringLiteral(") D) X LEFT JOIN CLIFORN P ON P.CODIGO = X.CLIFORN AND P.TIPO = CASE WHEN X.TIPOCF IN ('CL', 'C') "
                         "THEN 'C' WHEN X.TIPOCF IN ('FF', 'F') THEN 'F' ELSE 'X' END "
                         "LEFT JOIN PAISES PA ON PA.CODIGO = P.PAIS ORDER BY ")
        + ordemDocumentos("X.");

    NotasDoPeriodo r;
    r.filtro = filtro;
    QSqlQuery& q = conexao.select(sql, valores);
    while (q.next()) {
        NotaContabil n;
        n.NPED = q.value(0).toLongLong();
        n.DTEMISSAO = q.value(1).toDate();
        n.DTCAD = q.value(2).toDate();
        n.NF = q.value(3).toLongLong();
        n.SERIE = texto(q, 4);
        n.ES = texto(q, 5).trimmed();
        n.CLIFORN = texto(q, 6);
        n.TIPOCF = texto(q, 7).trimmed();
        n.CODFISCAL = texto(q, 8);
        n.NATOP = texto(q, 9);
        n.nossa = q.value(10).toInt() == 1;
        n.XML = texto(q, 11);
        n.tipo = texto(q, 12).trimmed();
        TipoParteDe(n.TIPOCF, n.tabela, n.tipoCli);
        n.lugar = q.value(13).toLongLong();
        const int p = 14;
        if (!q.value(p).isNull()) {
            const QString chave = chaveParte(n.tipoCli, n.CLIFORN);
            if (!r.partes.contains(chave)) {
                ParteContabil c;
                QString* campos[] = {&c.CODIGO, &c.CGC,    &c.RAZSOCIAL, &c.NOME,   &c.ENDERECO, &c.NUM,     &c.COMPLEMENTO,
                                     &c.BAIRRO, &c.CIDADE, &c.CEP,       &c.ESTADO, &c.TELRES,   &c.TELCOM,  &c.FAX,
                                     &c.INSCR,  &c.EMAIL,  &c.IM,        &c.FJ,     &c.CONTATO,  &c.SUFRAMA, &c.CODMUN,
                                     &c.BACEN};
                int i = p;
                for (QString* campo : campos)
                    *campo = texto(q, i++);
                c.DTCAD = q.value(i++).toDate();
                c.DTNASC = q.value(i).toDate();
                r.partes.insert(chave, c);
            }
        }
        r.notas << n;
    }
    q.finish();
    return r;
}

qint64 ItemContabil::centesimosICMS() const
{
    return std::llround(ALIQICMS * 100.0);
}

namespace {

// A document as the item reading and the list name it.
QString chaveDocumento(qint64 nped, const QDate& emissao, qint64 nf, const QString& serie, const QString& cliforn,
                       const QString& tipo, const QString& es)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(QString::number(nped), emissao.toString(Qt::ISODate), QString::number(nf), serie, cliforn, tipo, es);
}

QString chaveDocumento(const NotaContabil& n)
{
    return chaveDocumento(n.NPED, n.DTEMISSAO, n.NF, n.SERIE, n.CLIFORN, n.tipo, n.ES);
}

// Texts as the tables compare them: without regard to case.
bool mesmoTexto(const db::ForwardRow& r, int c, const QString& valor)
{
    return !r.isNull(c) && r.text(c).compare(valor, Qt::CaseInsensitive) == 0;
}

// The item tables, in the closed list, each with the party types whose documents
// list their items there (MOVFIL every other type).
struct TabelaItens {
    const char* tabela;
    const char* condicao;
};
const TabelaItens kTabelasItens[] = {
    {"MOVCLI", "COALESCE(TRIM(X.TIPOCF), '') IN ('CL', 'C')"},
    {"MOVFOR", "COALESCE(TRIM(X.TIPOCF), '') IN ('FF', 'F')"},
    {"MOVFIL", "COALESCE(TRIM(X.TIPOCF), '') NOT IN ('CL', 'C', 'FF', 'F')"},
};

// The columns read of the item row, in the order the reading takes them: those every
// reading takes, then the item's own texts.
const char* const kValoresItem[] = {"CFOP", "CST", "TPPROD", "ALIQICMS", "ALIQIPI", "MVA", "ALIQICMSST", "QTDE",
                                    "PRLISTA", "PRUNIT", "BASEICMS", "BASEICMSST", "VICMS", "VST", "BASEIPI", "VIPI",
                                    "VFRETE", "VSEG", "VOUTRO"};
const char* const kTextosItem[] = {"NBOOK", "NCM", "UN", "CSTIPI", "CSTPIS", "CSTCOFINS"};
// The product's columns of an item row, when they are read.
const char* const kColunasProduto = "L.NBOOK, T.UN, T.CLASSFISC, T.CSTPIS, T.CSTCOFINS, T.CSTIPIS, T.CSTIPIE, T.CODIGO, T.NOME, "
                                    "T.ICMS, L.DTCAD";

// The column of the item row of whichever item table the document's type joined.
QString colunaItem(const char* coluna)
{
    return QStringLiteral("COALESCE(I1.%1, I2.%1, I3.%1)").arg(QLatin1String(coluna));
}

// The order of a document's items: CFOP, CST, ICMS rate, NREG.
bool antes(const ItemContabil& a, const ItemContabil& b)
{
    if (const int c = a.CFOP.compare(b.CFOP, Qt::CaseInsensitive))
        return c < 0;
    if (const int c = a.CST.compare(b.CST, Qt::CaseInsensitive))
        return c < 0;
    if (a.ALIQICMS != b.ALIQICMS)
        return a.ALIQICMS < b.ALIQICMS;
    return a.NREG < b.NREG;
}

} // namespace

ItensDoPeriodo::ItensDoPeriodo(db::Connection& conexao, const EstadoExportacao& estado, const NotasDoPeriodo& notas,
                               const QStringList& tipos, bool direcaoSempre, ColunasItens colunas)
    : c_(conexao), e_(estado), notas_(notas), tipos_(tipos), direcaoSempre_(direcaoSempre), colunas_(colunas)
{
    // Documents tied on the whole key are one document: each place goes to the first
    // of its key.
    QHash<QString, int> primeiros;
    for (int i = 0; i < notas.notas.size(); ++i) {
        const NotaContabil& n = notas.notas.at(i);
        const QString chave = chaveDocumento(n);
        auto p = primeiros.constFind(chave);
        if (p == primeiros.constEnd())
            p = primeiros.insert(chave, i);
        const int primeiro = p.value();
        if (n.lugar < 0 || n.lugar > notas.notas.size())
            continue;
        if (qsizetype(porLugar_.size()) <= n.lugar)
            porLugar_.resize(size_t(n.lugar) + 1, -1);
        if (porLugar_[size_t(n.lugar)] < 0)
            porLugar_[size_t(n.lugar)] = primeiro;
    }
}

int ItensDoPeriodo::posicaoDoLugar(qint64 lugar) const
{
    return lugar >= 0 && lugar < qint64(porLugar_.size()) ? porLugar_[size_t(lugar)] : -1;
}

// One statement for the three item tables: each document joins only the table of its
// party's type, so that the period's documents are numbered and walked once, and the
// rows come in the documents' order (the engine sorts by one number; a document's few
// rows are put in their order here). The operation headers are joined by number and
// series alone, and the party, kind, direction and table compared as the rows come:
// PostgreSQL takes the conditions on one document for independent ones, plans for a
// row or two, and would read every product by its index.
QString ItensDoPeriodo::sql(QVariantList& valores) const
{
    QString sql = QStringLiteral("SELECT X.POSICAO, C.ES, C.FPG, C.CLIFORN, C.TPNF, C.BX, CASE WHEN I1.NREG IS NOT NULL THEN "
                                 "'MOVCLI' WHEN I2.NREG IS NOT NULL THEN 'MOVFOR' ELSE 'MOVFIL' END, ")
        + colunaItem("NREG");
    for (const char* coluna : kValoresItem)
        sql += QStringLiteral(", ") + colunaItem(coluna);
    if (colunas_ != ColunasItens::Valores) {
        for (const char* coluna : kTextosItem)
            sql += QStringLiteral(", ") + colunaItem(coluna);
        sql += QStringLiteral(", L.TITLE, L.ISBN1");
    }
    if (colunas_ == ColunasItens::ItensEProdutos)
        sql += QStringLiteral(", ") + QLatin1String(kColunasProduto);
    sql += QStringLiteral(" FROM (SELECT D.*, ROW_NUMBER() OVER (ORDER BY %1) AS POSICAO FROM (").arg(ordemDocumentos("D."))
        + documentosDoPeriodo(e_, notas_.filtro, valores)
        // The period's documents first (SQLite keeps the order of a CROSS JOIN): the
        // operation headers and items of other periods are never read.
        + QStringLiteral(") D) X CROSS JOIN CTR C");
    // The tables' names come from the closed list, never from the data.
    int k = 0;
    for (const TabelaItens& t : kTabelasItens) {
        ++k;
        sql += QStringLiteral(" LEFT JOIN %1 I%2 ON %3 AND I%2.NPED = C.NPED")
                   .arg(QLatin1String(t.tabela))
                   .arg(k)
                   .arg(QLatin1String(t.condicao));
    }
    // The products are joined only when their columns are read.
    if (colunas_ != ColunasItens::Valores)
        sql += QStringLiteral(" LEFT JOIN LIVROS L ON L.NBOOK = ") + colunaItem("NBOOK");
    if (colunas_ == ColunasItens::ItensEProdutos)
        sql += QStringLiteral(" LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD");
    sql += QStringLiteral(" WHERE C.NF = X.NF AND C.SERIE = X.SERIE");
    if (!e_.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << e_.filial;
    }
    return sql + QStringLiteral(" AND ") + colunaItem("NREG") + QStringLiteral(" IS NOT NULL ORDER BY X.POSICAO");
}

void ItensDoPeriodo::percorre(const Documento& documento)
{
    const QList<NotaContabil>& lista = notas_.notas;
    const QList<ItemContabil> nenhum;
    QList<ItemContabil> itens;
    // The position whose rows are being gathered, and the item rows (NREG) met for it:
    // a document listed twice (two rows differing outside its key) meets its items twice.
    int lida = -1;
    std::set<qint64> lidos;
    // The next document of the list to hand out.
    qsizetype proxima = 0;
    // Hands out the documents of the list before position `limite`, those of the
    // position gathered with its items.
    auto entregaAte = [&](qsizetype limite) {
        std::stable_sort(itens.begin(), itens.end(), antes);
        while (proxima < lista.size()) {
            const NotaContabil& n = lista.at(proxima);
            const int p = posicaoDoLugar(n.lugar);
            if (p >= limite)
                break;
            documento(n, p >= 0 && p == lida && tipos_.contains(n.tipo) ? itens : nenhum);
            ++proxima;
        }
    };
    const bool comTextos = colunas_ != ColunasItens::Valores;
    const bool comProduto = colunas_ == ColunasItens::ItensEProdutos;
    QVariantList valores;
    db::readForward(c_, sql(valores), valores, [&](const db::ForwardRow& r) {
        const int posicao = posicaoDoLugar(r.integer(0));
        // A row of a document already handed out (the list and the reading disagree
        // on its order) has no document left to go to.
        if (posicao < 0 || posicao < lida)
            return;
        // The document's own item table, operation header of its party and kind, its
        // direction or, cancelled, the operation that went through.
        const NotaContabil& n = lista.at(posicao);
        const bool cancelada = n.ES == QLatin1String("C");
        if (!tipos_.contains(n.tipo) || QLatin1String(r.bytes(6)) != n.tabela || !mesmoTexto(r, 3, n.CLIFORN)
            || !mesmoTexto(r, 4, n.tipo) || ((direcaoSempre_ || !cancelada) && !mesmoTexto(r, 1, n.ES))
            || (cancelada && r.bytes(5) != QByteArrayView("0")))
            return;
        if (posicao != lida) {
            entregaAte(posicao);
            itens.clear();
            lidos.clear();
            lida = posicao;
        }
        ItemContabil i;
        i.NREG = r.integer(7);
        if (!lidos.insert(i.NREG).second)
            return;
        i.ES = textoLido(r, 1).trimmed();
        i.FPG = textoLido(r, 2).trimmed();
        int c = 8;
        for (QString* t : {&i.CFOP, &i.CST, &i.TPPROD})
            *t = textoLido(r, c++).trimmed();
        for (double* t : {&i.ALIQICMS, &i.ALIQIPI, &i.MVA, &i.ALIQICMSST})
            *t = r.number(c++);
        i.QTDE = r.integer(c++);
        for (Currency* v : {&i.PRLISTA, &i.PRUNIT, &i.BASEICMS, &i.BASEICMSST, &i.VICMS, &i.VST, &i.BASEIPI, &i.VIPI,
                            &i.VFRETE, &i.VSEG, &i.VOUTRO})
            *v = moedaLida(r, c++);
        if (comTextos)
            for (QString* t : {&i.NBOOK, &i.NCM, &i.UN, &i.CSTIPI, &i.CSTPIS, &i.CSTCOFINS, &i.TITLE, &i.ISBN1})
                *t = textoLido(r, c++).trimmed();
        if (comProduto) {
            ProdutoContabil& p = i.produto;
            p.cadastrado = !r.isNull(c++);
            p.ISBN1 = i.ISBN1;
            p.TITLE = i.TITLE;
            for (QString* t : {&p.UN, &p.CLASSFISC, &p.CSTPIS, &p.CSTCOFINS, &p.CSTIPIS, &p.CSTIPIE, &p.tipo, &p.nomeTipo})
                *t = textoLido(r, c++);
            p.ICMS = r.isNull(c) ? QVariant() : QVariant(r.number(c));
            ++c;
            p.DTCAD = r.date(c);
        }
        itens << i;
    });
    entregaAte(lista.size() + 1);
}

void SomasContabeis::soma(const ItemContabil& i, bool comST)
{
    bruto += i.valor();
    desconto += i.desconto();
    baseICMS += i.BASEICMS;
    vICMS += i.VICMS;
    if (comST) {
        baseST += i.BASEICMSST;
        vST += i.VST;
    }
    baseIPI += i.BASEIPI;
    vIPI += i.VIPI;
    frete += i.VFRETE;
    seguro += i.VSEG;
    outras += i.VOUTRO;
    if (i.ALIQIPI > 0)
        aliquotaIPI = i.ALIQIPI;
    if (i.ALIQICMS > 0)
        aliquotaICMS = i.ALIQICMS;
}

QString textoLido(const db::ForwardRow& r, int c)
{
    return r.isNull(c) ? QString() : r.text(c);
}

Currency moedaLida(const db::ForwardRow& r, int c)
{
    return r.isNull(c) ? Currency() : Currency::fromDouble(r.number(c));
}

qint64 centavos(Currency valor)
{
    return sintegra::centavosArredondados(valor);
}

QString DinheiroBR(Currency valor, bool milhares)
{
    QString r;
    AcrescentaDinheiroBR(r, valor, milhares);
    return r;
}

void AcrescentaDinheiroBR(QString& texto, Currency valor, bool milhares)
{
    const qint64 c = centavos(valor);
    quint64 a = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    // The digits from the right: two decimals, the comma, the whole part with its dots.
    char d[40];
    int n = 0;
    for (int k = 0; k < 2; ++k) {
        d[sizeof d - 1 - n++] = char('0' + a % 10);
        a /= 10;
    }
    d[sizeof d - 1 - n++] = ',';
    int inteiros = 0;
    do {
        if (milhares && inteiros > 0 && inteiros % 3 == 0)
            d[sizeof d - 1 - n++] = '.';
        d[sizeof d - 1 - n++] = char('0' + a % 10);
        a /= 10;
        ++inteiros;
    } while (a > 0);
    if (c < 0)
        d[sizeof d - 1 - n++] = '-';
    texto.append(QLatin1String(d + sizeof d - n, n));
}

} // namespace nvx::fiscal_export::contabil
