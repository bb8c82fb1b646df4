/*
 * Writes a period's issued invoices as records with fields split by "|": one record 10, then for
 * each invoice a 20, its 30s, a 40, a 50 and a 60, and a closing 90 with the counts. The invoices
 * are loaded first and their parties cached; the items are then streamed from a single open query
 * sorted like the invoices, and the two are merged as the loop advances. The first file belongs to
 * the caller. Once the size limit is reached the run goes on in numbered files, which it owns and
 * commits only at the end.
 */
#include "fiscal_export/sintegra/nfpmodelo1.h"
#include "core/sistema/principal.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "fiscal_export/sintegra/saidaregistros.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTextStream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nvx::fiscal_export::sintegra {

namespace {

const QString kErroArquivo = QStringLiteral("Ocorreu um erro na criação do arquivo. Verifique.");

struct DocumentoNFP {
    qint64 nped = 0;
    QDate emissao;
    QString nf, es, natop, serie, tipocf, codfiscal, cliforn, tpnf, fretecta;
    Currency vlfrete, vlseg, vlacess, vlcontabil;
};

struct ParteNFP {
    QString nome, cgc, razsocial, endereco, bairro, cidade, estado, fj;
};

// A field of a record: a text of the registries never opens a field of its own.
QString campo(const QString& texto)
{
    // Separators become spaces after the trim, so "A|B" gives "A B" and the record keeps its
    // number of fields.
    QString t = texto.trimmed();
    for (QChar& c : t)
        if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t;
}

// An exact amount with the decimal comma, left-padded with "0" to the width.
QString decimal(Currency v, int casas, int largura)
{
    // The raw value counts ten-thousandths, so `casas` must be 2 (rounded to cents) or 4 (as it
    // is). With 2 places and width 15, 1234.5 gives n = 123450 and "000000001234,50".
    qint64 n = casas == 2 ? centavosArredondados(v) : v.raw();
    const int escala = casas == 2 ? 100 : 10000;
    const bool negativo = n < 0;
    if (negativo)
        n = -n;
    const QString texto = QString::number(n / escala) + QLatin1Char(',')
        + QString::number(n % escala).rightJustified(casas, QLatin1Char('0'));
    // The sign goes ahead of the zeros and uses one place of the width: -1.5 gives
    // "-00000000001,50" at width 15. A longer number is not cut; it makes the field wider.
    return negativo ? QLatin1Char('-') + texto.rightJustified(largura - 1, QLatin1Char('0'))
                    : texto.rightJustified(largura, QLatin1Char('0'));
}

QString dinheiro(Currency v)
{
    return decimal(v, 2, 15);
}

// Records written since the last record 10. Record 90 reports them for its own file, so they
// restart with each new file.
struct Contagem {
    int r20 = 0, r30 = 0, r40 = 0, r50 = 0, r60 = 0;
};

// Serves a single run. `documentos` must come before `abreItens`, which reuses its filter and
// values, and `itens` needs the reading that `abreItens` opened.
class EscritorNFP {
public:
    EscritorNFP(db::Connection& c, EstadoExportacao& e, QTextStream& arquivo, qint64 limite)
        : c_(c), e_(e), saida_(arquivo), limite_(limite)
    {
        // Only a stream over a file gives a name to derive the following files from. With any
        // other device the name stays empty and the run stops when it reaches the limit.
        if (auto* f = qobject_cast<QFileDevice*>(arquivo.device()))
            nomeBase_ = f->fileName();
    }

    bool executa();

private:
    void registro10();
    void registro90();
    bool proximoArquivo();
    std::vector<DocumentoNFP> documentos();
    // The party of the document; false, after its message, when missing or incomplete.
    bool participante(const DocumentoNFP& d, ParteNFP& p);
    // The registry row of a party, read once for the run.
    const std::optional<ParteNFP>& parte(const QString& cliforn, const QString& tipo);
    // The items of every document of the period in one reading, in the documents' order.
    void abreItens();
    void registro20(const DocumentoNFP& d, const ParteNFP& p, bool cancelamento);
    void operacao(const DocumentoNFP& d, const ParteNFP& p);
    Currency itens(const DocumentoNFP& d);
    void grava(const QStringList& campos) { saida_.escreve(campos.join(QLatin1Char('|'))); }
    void falha(const QString& mensagem);

    db::Connection& c_;
    EstadoExportacao& e_;
    SaidaRegistros saida_;
    qint64 limite_;
    QString nomeBase_;
    Contagem n_;
    int numeroArquivo_ = 1;
    // Owns the continuation files until they are committed; a QSaveFile destroyed before that
    // discards what was written to it.
    std::vector<std::unique_ptr<QSaveFile>> seguintes_;
    // Keyed by type and code. An empty entry records a party that was looked up and not found, so
    // it is not queried again.
    std::map<QString, std::optional<ParteNFP>> partes_;
    QVariantList filtroValores_;
    QString filtro_;
    // The values bound into the items' reading, kept while it is read.
    QVariantList itensValores_;
    // Borrowed from the connection, not owned; `executa` finishes it on its way out.
    QSqlQuery* itens_ = nullptr;
    // True while the reading stands on a row not yet written. The reading is one row ahead, so the
    // first row of a later invoice waits here for its turn.
    bool temItem_ = false;
};

// Only clears the progress and shows the message; the caller must still return false to stop the
// run.
void EscritorNFP::falha(const QString& mensagem)
{
    e_.informa(QString(), 0, 0, 0);
    ui::warning(mensagem, QStringLiteral("Atenção!"));
}

void EscritorNFP::registro10()
{
    // The CNPJ and both dates come from the state that `executa` fills at its start, and
    // continuation files repeat the same header.
    grava({QStringLiteral("10"), QStringLiteral("1,00"), e_.vCNPJEmpr, e_.vDataIni, e_.vDataFim});
}

void EscritorNFP::registro90()
{
    // Pads to five digits, 42 becoming "00042"; a count above 99999 would widen the field, not be
    // cut.
    auto cinco = [](int n) { return QString::number(n).rightJustified(5, QLatin1Char('0')); };
    grava({QStringLiteral("90"), cinco(n_.r20), cinco(n_.r30), cinco(n_.r40), cinco(n_.r50), cinco(n_.r60)});
}

bool EscritorNFP::proximoArquivo()
{
    // The closing record must be written before the counts are cleared and the output is switched,
    // since it belongs to the file being left.
    registro90();
    n_ = Contagem();
    ++numeroArquivo_;
    if (nomeBase_.isEmpty())
        return false;
    // The caller's file is number 1, so the first continuation of "nfp.txt" is "nfp.txt02".
    auto arquivo = std::make_unique<QSaveFile>(nomeBase_.trimmed() + QString::number(numeroArquivo_).rightJustified(2, QLatin1Char('0')));
    if (!arquivo->open(QIODevice::WriteOnly))
        return false;
    // The output keeps a plain pointer. Moving the unique_ptr into the list afterwards does not
    // move the file itself, so the pointer stays valid.
    saida_.trocaPara(arquivo.get());
    seguintes_.push_back(std::move(arquivo));
    registro10();
    return true;
}

std::vector<DocumentoNFP> EscritorNFP::documentos()
{
    // The documents the company issued: those of operations and those with free items.
    QVariantList comuns{e_.inicio, e_.fim, true};
    // The NULL test is needed because `<> 'D'` alone would also drop invoices without a series.
    // The order of the "?" marks must match `comuns`: start, end, true, then the branch if there
    // is one.
    QString filtro = QStringLiteral("N.DTCAD BETWEEN ? AND ? AND (N.SERIE <> 'D' OR N.SERIE IS NULL) AND N.NOSSANF = ?");
    if (!e_.filial.isEmpty()) {
        filtro += QStringLiteral(" AND N.FILIAL = ?");
        comuns << e_.filial;
    }
    const QString colunas = QStringLiteral("SELECT N.NPED, N.DTEMISSAO, N.NF, N.ES, N.NATOP, N.SERIE, N.TIPOCF, N.CODFISCAL, "
                                           "N.CLIFORN, N.VLFRETE, N.VLSEG, N.VLACESS, N.TPNF, N.VLCONTABIL, N.FRETECTA ");
    // UNION removes equal rows, so an invoice with both an operation and free items, or with
    // several matching operations, comes once. The order is issue date, number and NPED, the one
    // that `abreItens` repeats and `itens` relies on.
    const QString sql = colunas
        + QStringLiteral("FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED AND C.CLIFORN = N.CLIFORN WHERE ") + filtro
        + QStringLiteral(" AND (C.TPNF IN ('NF', 'NE', '') OR C.TPNF IS NULL) UNION ") + colunas
        + QStringLiteral("FROM NFISCAL N WHERE ") + filtro
        + QStringLiteral(" AND EXISTS (SELECT 1 FROM OUTNF O WHERE O.NF = N.NF AND O.CLIFORN = N.CLIFORN "
                         "AND (O.TPNF = N.TPNF OR COALESCE(O.TPNF, '') = '')) ORDER BY 2, 3, 1");
    // Kept for `abreItens`, so that the items are chosen by the same conditions as the invoices.
    filtro_ = filtro;
    filtroValores_ = comuns;
    // The values are given twice because the filter text stands in both halves of the UNION.
    QSqlQuery& q = c_.select(sql, comuns + comuns);
    std::vector<DocumentoNFP> docs;
    while (q.next()) {
        DocumentoNFP d;
        d.nped = q.value(0).toLongLong();
        d.emissao = q.value(1).toDate();
        d.nf = q.value(2).toString().trimmed();
        d.es = q.value(3).toString().trimmed();
        d.natop = q.value(4).toString();
        d.serie = q.value(5).toString().trimmed();
        d.tipocf = q.value(6).toString().trimmed();
        d.codfiscal = q.value(7).toString();
        d.cliforn = q.value(8).toString().trimmed();
        d.vlfrete = moedaDe(q.value(9));
        d.vlseg = moedaDe(q.value(10));
        d.vlacess = moedaDe(q.value(11));
        d.tpnf = q.value(12).toString().trimmed();
        d.vlcontabil = moedaDe(q.value(13));
        d.fretecta = q.value(14).toString().trimmed();
        docs.push_back(std::move(d));
    }
    q.finish();
    return docs;
}

bool EscritorNFP::participante(const DocumentoNFP& d, ParteNFP& p)
{
    // Translates the invoice's party kind into the registry's type; whatever is neither "CL" nor
    // "FF" is looked up as a branch, and `executa` lets only "FI" through besides those two.
    const QString tipo = d.tipocf == QLatin1String("CL") ? QStringLiteral("C")
                         : d.tipocf == QLatin1String("FF") ? QStringLiteral("F")
                                                           : QStringLiteral("X");
    const QString tipoNome = tipo == QLatin1String("C")   ? QStringLiteral("Cliente")
                             : tipo == QLatin1String("F") ? QStringLiteral("Fornecedor")
                                                          : QStringLiteral("Filial");
    const std::optional<ParteNFP>& lida = parte(d.cliforn, tipo);
    if (!lida) {
        falha(QStringLiteral("Erro ao processar: %1 %2 não encontrado... NF: %3").arg(tipoNome, d.cliforn, d.nf));
        return false;
    }
    // A copy, so padding the number below leaves the cached row as it was read.
    p = *lida;
    if (SoDigitos(p.cgc).isEmpty()) {
        falha(QStringLiteral("%1: %2 - %3 s/ %4 cadastrado.\nConfira o cadastro!!!")
                  .arg(tipoNome, d.cliforn, p.nome, tipo == QLatin1String("F") ? QStringLiteral("CNPJ") : QStringLiteral("CNPJ/CPF")));
        return false;
    }
    if (p.estado.isEmpty()) {
        falha(QStringLiteral("%1: %2 - %3 s/ UF cadastrada.\nConfira o cadastro!!!").arg(tipoNome, d.cliforn, p.nome));
        return false;
    }
    // 11 digits only for a natural person's CPF; every other number keeps its 14.
    const QString digitos = SoDigitos(p.cgc);
    const bool pessoaFisica = d.tipocf != QLatin1String("FI") && p.fj == QLatin1String("F") && digitos.size() <= 11;
    // The digits "123456789" become "00123456789" for a natural person and "00000123456789" for
    // the others. Branches take the 14-digit form whatever their `fj` says.
    p.cgc = digitos.rightJustified(pessoaFisica ? 11 : 14, QLatin1Char('0'));
    return true;
}

const std::optional<ParteNFP>& EscritorNFP::parte(const QString& cliforn, const QString& tipo)
{
    // The type is part of the key because the query tells parties apart by code and type together.
    const QString chave = tipo + QLatin1Char('|') + cliforn;
    auto it = partes_.find(chave);
    if (it != partes_.end())
        return it->second;
    QSqlQuery& q = c_.select(QStringLiteral("SELECT NOME, CGC, RAZSOCIAL, ENDERECO, BAIRRO, CIDADE, ESTADO, FJ FROM CLIFORN "
                                            "WHERE CODIGO = ? AND TIPO = ?"),
                             {cliforn, tipo});
    std::optional<ParteNFP> p;
    if (q.next())
        p = ParteNFP{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString().trimmed(),
                     q.value(7).toString().trimmed()};
    q.finish();
    // A missing party is stored too. References into a std::map survive later insertions, so the
    // returned one stays valid while other parties are added.
    return partes_.emplace(chave, p).first->second;
}

void EscritorNFP::abreItens()
{
    // The operation's items of each invoice (its own operation, hence its series and
    // kind), then its free items of the same number, party and kind.
    QString filialC, filialN;
    QVariantList& valores = itensValores_;
    valores.clear();
    if (!e_.filial.isEmpty()) {
        filialC = QStringLiteral(" AND C.FILIAL = ?");
        filialN = QStringLiteral(" AND N.FILIAL = ?");
    }
    // Each call binds its own values in the order of its "?" marks: the filter's, then the branch
    // again for the operation. With a branch that makes five values, without one three.
    auto operacao = [&](const char* tabela, const char* tipos) -> QString {
        valores << filtroValores_;
        if (!e_.filial.isEmpty())
            valores << e_.filial;
        // The operation's number and party are compared as the rows come: in the join
        // PostgreSQL would take them for conditions apart from the key and expect one
        // row, and read every product by its index.
        return QStringLiteral("SELECT N.DTEMISSAO, N.NF, N.NPED, 1 AS PASSO, M.NREG AS ORDEM, M.NBOOK AS CODIGO, "
                              "L.TITLE AS DESCRICAO, M.QTDE, M.PRUNIT AS PRECO, C.NF AS NFOP, C.CLIFORN AS PARTEOP, "
                              "N.CLIFORN FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED "
                              "JOIN %1 M ON M.NPED = C.NPED LEFT JOIN LIVROS L ON L.NBOOK = M.NBOOK WHERE %2 "
                              "AND N.TIPOCF IN (%3) AND C.TPNF IN ('NF', 'NE') AND M.QTDE > 0")
                   .arg(QLatin1String(tabela), filtro_, QLatin1String(tipos))
            + filialC;
    };
    // C++ does not fix which of the two calls runs first, but both append the same values, so the
    // binding is right either way. A value that differed between them would need separate
    // statements.
    QString sql = operacao("MOVCLI", "'CL', 'FI'") + QStringLiteral(" UNION ALL ") + operacao("MOVFOR", "'FF'");
    valores << filtroValores_;
    if (!e_.filial.isEmpty())
        valores << e_.filial;
    // Free items come as step 2, after the operation's step 1. They repeat the invoice's own
    // number and party in the comparison columns, so the check in `itens` lets them pass. UNION
    // ALL keeps equal item lines, which must each be written and summed.
    sql += QStringLiteral(" UNION ALL SELECT N.DTEMISSAO, N.NF, N.NPED, 2, O.NREG, O.CODIGO, O.DESCRICAO, O.QTDE, O.DESCN, "
                          "N.NF, N.CLIFORN, N.CLIFORN "
                          "FROM OUTNF O JOIN NFISCAL N ON O.NF = N.NF AND O.CLIFORN = N.CLIFORN "
                          "AND (O.TPNF = N.TPNF OR COALESCE(O.TPNF, '') = '') WHERE ")
        + filtro_
        + QStringLiteral(" AND N.TIPOCF IN ('CL', 'FF', 'FI') AND N.TPNF IN ('NF', 'NE') AND O.QTDE > 0") + filialN
        + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5");
    itens_ = &c_.select(sql, valores);
    // Loads the first row ahead, as `itens` expects to find the reading already standing on one.
    temItem_ = itens_->next();
}

void EscritorNFP::registro20(const DocumentoNFP& d, const ParteNFP& p, bool cancelamento)
{
    // An empty series or "0" is written as "1".
    const QString serie = d.serie.isEmpty() || d.serie == QLatin1String("0") ? QStringLiteral("1") : campo(d.serie);
    e_.documento.vUF = p.estado;
    // `p.cgc` must already be padded by `participante`. A cancellation differs only in its "C" and
    // the reason text. For the direction, "E" gives "0" and everything else "1", including a
    // cancelled invoice's "C".
    grava({QStringLiteral("20"), cancelamento ? QStringLiteral("C") : QStringLiteral("I"),
           cancelamento ? QStringLiteral("FALHA NA IMPRESSAO") : QString(), campo(d.natop), serie, SoDigitos(d.nf),
           d.emissao.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00"), QString(),
           d.es == QLatin1String("E") ? QStringLiteral("0") : QStringLiteral("1"), campo(d.codfiscal), QString(), QString(),
           p.cgc, campo(p.razsocial), campo(p.endereco), QStringLiteral("0"), QString(),
           campo(p.bairro).isEmpty() ? QStringLiteral("BAIRRO NAO INFORMADO") : campo(p.bairro), campo(p.cidade),
           campo(p.estado), QStringLiteral("00000000"), QString(), QString(), QString()});
    ++n_.r20;
}

namespace {

// The place of an item row or a document in the order both are read.
bool antes(const QDate& dia, qint64 nf, qint64 nped, const DocumentoNFP& d)
{
    // Must agree with the ORDER BY of both readings: date, then number, then NPED. The comparison
    // is strict, so a row of the invoice itself is not "before" it.
    if (dia != d.emissao)
        return dia < d.emissao;
    // Numbers are compared as integers: on the same date a row of invoice 99 comes before invoice
    // 120, though as text it would come after.
    const qint64 numero = d.nf.toLongLong();
    return nf != numero ? nf < numero : nped < d.nped;
}

} // namespace

// Writes the invoice's records 30 and returns their sum. The reading only moves forward, so it
// must be called in the invoices' order and once for each; a second call would find the rows gone.
Currency EscritorNFP::itens(const DocumentoNFP& d)
{
    Currency soma;
    QSqlQuery& q = *itens_;
    // The rows of documents written without their items (cancellations only) are passed.
    while (temItem_ && antes(q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toLongLong(), d))
        temItem_ = q.next();
    // If the invoice has no items the current row already belongs to a later one: the loop does
    // not run, the sum is zero and the row stays for its owner.
    while (temItem_ && q.value(2).toLongLong() == d.nped) {
        // An operation row of another number or party than its invoice's is none of its items.
        if (q.value(9).toLongLong() != q.value(1).toLongLong()
            || q.value(10).toString().compare(q.value(11).toString(), Qt::CaseInsensitive) != 0) {
            // The reading must advance before `continue`, or the loop would test the same row
            // forever.
            temItem_ = q.next();
            continue;
        }
        const Currency qtde = moedaDe(q.value(7));
        const Currency preco = moedaDe(q.value(8));
        // Rounded to cents before summing, so record 40 equals the sum of the printed lines: 3 x
        // 1.3333 = 3.9999 gives 400 cents, and times 100 the raw 40000, that is 4,00.
        const Currency total = Currency::fromRaw(centavosArredondados(produto(qtde, preco)) * 100);
        // Quantity and price keep four places: a quantity of 2.5 is written "0000002,5000".
        grava({QStringLiteral("30"), campo(q.value(5).toString()).toUpper(), campo(q.value(6).toString()), QString(),
               QStringLiteral("UN"), decimal(qtde, 4, 12), decimal(preco, 4, 16), dinheiro(total), QStringLiteral("041"),
               QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00")});
        ++n_.r30;
        soma += total;
        temItem_ = q.next();
    }
    return soma;
}

void EscritorNFP::operacao(const DocumentoNFP& d, const ParteNFP& p)
{
    registro20(d, p, false);
    // Has to run between records 20 and 40: it writes the 30s in their place and yields the goods
    // total that record 40 carries.
    const Currency soma = itens(d);
    const QString zero = QStringLiteral("0,00");
    // Freight, insurance, other charges and the invoice total are taken from the invoice as
    // stored; only the goods total is summed here.
    grava({QStringLiteral("40"), zero, zero, zero, zero, dinheiro(soma), dinheiro(d.vlfrete), dinheiro(d.vlseg), zero, zero,
           dinheiro(d.vlacess), dinheiro(d.vlcontabil), zero, zero, zero});
    ++n_.r40;
    // The code is turned round: a stored "1" is written "0", and any other value, even an empty
    // one, "1".
    QStringList transporte{QStringLiteral("50"), d.fretecta == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1")};
    for (int i = 0; i < 14; ++i)
        transporte << QString();
    grava(transporte);
    ++n_.r50;
    grava({QStringLiteral("60"), QString(), QString(), QString()});
    ++n_.r60;
}

bool EscritorNFP::executa()
{
    // The company is that of the logged-in branch, which may differ from the branch the invoices
    // are filtered by.
    e_.vCNPJEmpr = SoDigitos(c_.scalar(QStringLiteral("SELECT CGC FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial})
                                 .toString())
                       .rightJustified(14, QLatin1Char('0'));
    e_.vDataIni = e_.inicio.toString(QStringLiteral("dd/MM/yyyy"));
    e_.vDataFim = e_.fim.toString(QStringLiteral("dd/MM/yyyy"));
    registro10();

    const std::vector<DocumentoNFP> docs = documentos();
    // Every party is read before the items stream: nothing else is read meanwhile.
    for (const DocumentoNFP& d : docs)
        if (d.tipocf == QLatin1String("CL") || d.tipocf == QLatin1String("FF") || d.tipocf == QLatin1String("FI"))
            parte(d.cliforn, d.tipocf == QLatin1String("CL")   ? QStringLiteral("C")
                             : d.tipocf == QLatin1String("FF") ? QStringLiteral("F")
                                                               : QStringLiteral("X"));
    abreItens();
    // Finishes the items' reading on every way out, including the early returns and an exception.
    struct Fecha {
        QSqlQuery* q;
        ~Fecha() { q->finish(); }
    } fecha{itens_};
    // Asked once. Yes writes the original operation ahead of each cancellation without further
    // questions; no asks for each cancelled invoice.
    const bool todasAnteriores = ui::confirm(QStringLiteral("Incluir todas as operações anteriores para os cancelamentos?"));
    // Counts blocks written, not invoices: a cancelled invoice with its earlier operation adds
    // two.
    int processados = 0;
    e_.informa(QString(), 0, 0, int(docs.size()));
    for (const DocumentoNFP& d : docs) {
        if (d.tipocf != QLatin1String("CL") && d.tipocf != QLatin1String("FF") && d.tipocf != QLatin1String("FI"))
            continue;
        ParteNFP p;
        // The first missing or incomplete party stops the whole run.
        if (!participante(d, p))
            return false;
        if (d.es != QLatin1String("C")) {
            operacao(d, p);
            ++processados;
        } else {
            bool anterior = todasAnteriores;
            if (!anterior) {
                ui::warning(QStringLiteral("ATENÇÃO!!! Nota Fiscal: %1 - Data: %2 - Valor: %3, encontra-se cancelada!!!")
                                .arg(d.nf, d.emissao.toString(QStringLiteral("dd/MM/yyyy")),
                                     QStringLiteral("%1").arg(formatNumber(d.vlcontabil.toDouble(), 2), 10)),
                            QStringLiteral("Atenção!"));
                anterior = ui::ui().message(QStringLiteral("Aviso: Nota Fiscal cancelada."),
                                            QStringLiteral("Deseja incluir a operação anterior ao cancelamento neste arquivo?"),
                                            ui::Icon::Question, ui::Yes | ui::No)
                    == ui::Yes;
            }
            if (anterior) {
                // The operation goes first, so the cancelling record 20 follows the one it
                // cancels. Without it the invoice's items stay unread, and the next call of
                // `itens` passes over them.
                operacao(d, p);
                ++processados;
            }
            registro20(d, p, true);
            ++processados;
        }
        e_.informa(QString(), processados, processados, int(docs.size()));
        // Tested only between invoices, so the records of one are not split over two files and a
        // file may exceed the limit by its last invoice. If the last invoice reaches the limit,
        // the next file holds only records 10 and 90.
        if (saida_.bytes() >= limite_ && !proximoArquivo()) {
            falha(kErroArquivo);
            return false;
        }
    }
    registro90();
    // The continuation files get their final names only now, after the last record 90. They are
    // committed in order, so when one fails those before it are already in place.
    for (const auto& f : seguintes_)
        if (!f->commit()) {
            falha(kErroArquivo);
            return false;
        }
    e_.informa(QString(), 0, 0, 0);
    return true;
}

} // namespace

bool NFP_MODELO_1_OU_1A(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo, qint64 limite)
{
    EscritorNFP escritor(conexao, estado, arquivo, limite);
    // Only a refusal becomes a message and false; other exceptions, such as database errors, go on
    // to the caller.
    try {
        return escritor.executa();
    } catch (const RecusaSintegra& r) {
        ui::warning(r.mensagem(), QStringLiteral("Atenção!"));
        return false;
    }
}

qint64 TamanhoArquivo(const QString& caminho)
{
    const QFileInfo info(caminho);
    // -1 tells a missing file from an empty one, whose size is 0.
    return info.exists() ? info.size() : -1;
}

} // namespace nvx::fiscal_export::sintegra
