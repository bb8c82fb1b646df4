/*
 * Loads stored or queried item rows into DM->AuxPed, completing each with its product's facts and,
 * for movements, with costs and fiscal data chosen by the purpose of the load. The products are
 * gathered first in one pass over the rows; a second pass appends, fills and posts one item per
 * row. The type table is moved along with the items, because the fiscal step reads its current
 * row. Header totals are summed as items are posted and written once at the end, also when a row
 * fails.
 */
#include "sales/pedido/carregaauxped.h"
#include "core/bib/bib_credito.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/pedido/vinculaitem.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <initializer_list>
#include <iterator>
#include <stdexcept>

namespace nvx::sales {

namespace {

using core::DM;
using db::DataSet;
using F = FinalidadeItens;

// The item tables stored items are loaded from.
const QStringList& tabelasDeItens()
{
    static const QStringList t = {QStringLiteral("movcli"), QStringLiteral("movfor"), QStringLiteral("movfil"),
                                  QStringLiteral("orc"),    QStringLiteral("pedfil"), QStringLiteral("reserva"),
                                  QStringLiteral("pedfor"), QStringLiteral("lista")};
    return t;
}

// Table names are joined into the SQL text and cannot be bound, so only names on the list get
// through: " MovCli " becomes "movcli", anything else raises DbError.
QString tabelaDeItensAux(const QString& tabela)
{
    const QString t = tabela.trimmed().toLower();
    if (!tabelasDeItens().contains(t))
        throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Tabela de itens desconhecida: %1").arg(tabela));
    return t;
}

// Gives null for a column the dataset lacks, which lets one load serve tables and queries with
// different columns; callers test the pointer before reading.
const db::Field* campo(DataSet& ds, const char* nome)
{
    return ds.findField(QString::fromLatin1(nome));
}

QString texto(DataSet& ds, const char* nome)
{
    const db::Field* f = campo(ds, nome);
    return f ? f->asString().trimmed() : QString();
}

// A stored column into the item; `soNaoNulo`: only a value that is set (a column the
// rows lack counts as null).
void copia(DataSet& item, DataSet& linha, const char* nome, bool soNaoNulo = true)
{
    const db::Field* f = campo(linha, nome);
    if (!f || (soNaoNulo && f->isNull()))
        return;
    item[QString::fromLatin1(nome)] = f->value();
}

// For these operations the load skips the movement details: no earlier document, costs or tax
// fields are carried over.
bool pedidoNaoFaturado(const QString& op)
{
    return op == QLatin1String("O") || op == QLatin1String("R") || op == QLatin1String("P") || op == QLatin1String("X");
}

// Empty when no party is loaded; the load then never counts as an import, and the substitute note
// takes the in-state CFOP.
QString estadoDaParte()
{
    if (DM->CF.active() && !DM->CF.isEmpty())
        return texto(DM->CF, "ESTADO");
    return {};
}

QString empresa(const char* coluna)
{
    return DM->Empr.active() ? texto(DM->Empr, coluna) : QString();
}

QString direcaoDaOperacao(const QString& op)
{
    return DM->connection().scalar(QStringLiteral("select ES from TPOP where CODIGO=?"), {op}).toString().trimmed();
}

QString nomeDoTipo(const QString& codigo)
{
    const QVariant nome = DM->connection().scalar(QStringLiteral("select NOME from TIPO_PRODUTO where CODIGO=?"),
                                                  {codigo});
    return nome.isValid() && !nome.isNull() ? nome.toString() : u8("Tipo de produto não encontrado");
}

// The stored type of a reloaded invoice item against the product's current one: the
// user decides which one the item takes; the current one is then written into the
// stored row.
QString confirmaTipo(DataSet& linha, const QString& tabela, const QString& nbook, const QString& titulo,
                     const QString& tipoNota, const QString& tipoCadastro)
{
    const QString texto = QStringLiteral("Produto: ") + nbook + QLatin1Char(' ') + titulo + QStringLiteral("\r\r")
                          + QStringLiteral("Tipo no Cadastro: ") + tipoCadastro + QStringLiteral(" - ")
                          + nomeDoTipo(tipoCadastro) + QStringLiteral("\r\r") + QStringLiteral("Tipo na Nota Fiscal: ")
                          + tipoNota + QStringLiteral(" - ") + nomeDoTipo(tipoNota) + QStringLiteral("\r\r")
                          + QStringLiteral("Atualizar o Tipo de produto na Nota?");
    // Any answer but Yes keeps the type stored in the note and writes nothing.
    if (nvx::ui::ui().message(u8("Divergência de Tipo de Produto!"), texto, nvx::ui::Icon::Question,
                              nvx::ui::Yes | nvx::ui::No)
        != nvx::ui::Yes)
        return tipoNota;
    // The stored row is updated as soon as the user answers, found by its NREG, without waiting
    // for the remaining rows to load. The rows must therefore carry NREG, and the table name must
    // be one of the known item tables.
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("update ") + tabelaDeItensAux(tabela) + QStringLiteral(" set tpprod=:tp where nreg=:nreg"));
    q.setParam(QStringLiteral("tp"), tipoCadastro);
    q.setParam(QStringLiteral("nreg"), linha[QStringLiteral("NREG")].asInteger());
    q.execSql();
    return tipoCadastro;
}

// What an item takes from its product.
struct Produto {
    QString autor, titulo, edicao, ano, isbn, tpprod;
};

// The catalog compares product codes without regard to case; so does the lookup.
QString chaveDoProduto(const QString& nbook)
{
    return nbook.toCaseFolded();
}

// The products of the rows, read by blocks of bound codes instead of once per row. A
// code the catalog lacks has no entry: its item takes empty product facts.
// A statement that joins the catalog already may carry the product's facts as the
// columns AUTHOR, TITLE, EDITION, ANO, ISBN1 and LVTPPROD; they are then read from the
// rows themselves.
const char* const kColunasProduto[] = {"AUTHOR", "TITLE", "EDITION", "ANO", "ISBN1", "LVTPPROD"};

// All six columns must be there; with a single one missing the catalog is queried instead.
bool produtoNasLinhas(DataSet& linhas)
{
    for (const char* c : kColunasProduto)
        if (!campo(linhas, c))
            return false;
    return true;
}

QHash<QString, Produto> produtosDasLinhas(DataSet& linhas)
{
    if (produtoNasLinhas(linhas)) {
        QHash<QString, Produto> produtos;
        const db::Field* nbook = campo(linhas, "NBOOK");
        const db::Field* f[std::size(kColunasProduto)];
        for (size_t k = 0; k < std::size(kColunasProduto); ++k)
            f[k] = campo(linhas, kColunasProduto[k]);
        // This pass leaves the rows at their end, so the loading loop has to start again with
        // first().
        for (linhas.first(); !linhas.eof(); linhas.next()) {
            const auto v = [&f](int k) { return f[k]->asString().trimmed(); };
            produtos.insert(chaveDoProduto(nbook->asString()), {v(0), v(1), v(2), v(3), v(4), v(5)});
        }
        return produtos;
    }
    QStringList codigos;
    QSet<QString> vistos;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const QString nbook = linhas[QStringLiteral("NBOOK")].asString();
        // Codes that differ only in case are asked for once, under the first spelling met; the map
        // is keyed by the folded code, so every spelling finds the entry.
        if (!vistos.contains(chaveDoProduto(nbook))) {
            vistos.insert(chaveDoProduto(nbook));
            codigos << nbook;
        }
    }
    QHash<QString, Produto> produtos;
    constexpr int kBloco = 250;
    db::Connection& c = DM->connection();
    // Blocks keep the number of bound values per statement limited: 600 distinct codes take three
    // statements, of 250, 250 and 100.
    for (qsizetype i = 0; i < codigos.size(); i += kBloco) {
        const QStringList bloco = codigos.mid(i, kBloco);
        QSqlQuery& q = c.select(QStringLiteral("select nbook, author, title, edition, ano, isbn1, tpprod from livros"
                                               " where nbook in (%1)")
                                    .arg(QStringList(bloco.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                QVariantList(bloco.cbegin(), bloco.cend()));
        while (q.next()) {
            const auto v = [&q](int i) { return q.value(i).toString().trimmed(); };
            produtos.insert(chaveDoProduto(q.value(0).toString()), {v(1), v(2), v(3), v(4), v(5), v(6)});
        }
        // Released before the next block is selected on the same connection.
        q.finish();
    }
    return produtos;
}

void zeraImpostos(DataSet& item)
{
    for (const char* c : {"BASEICMS", "ALIQICMS", "VICMS", "BASEICMSST", "ALIQICMSST", "VST", "BASEIPI", "ALIQIPI",
                          "VIPI", "PIS", "VPIS", "COFINS", "VCOFINS", "MVA"})
        item[QString::fromLatin1(c)] = 0.0;
}

// The earlier document, movement costs and the fiscal data the purpose keeps.
void detalhesDoMovimento(DataSet& item, DataSet& linha, DataSet& tipo, FinalidadeItens fin, const QString& tabela,
                         bool importacao)
{
    // Only a row that points to an earlier one gets the longer description; a missing column, null
    // or 0 leaves the title built from the product.
    const db::Field* nregAnt = campo(linha, "NREGANT");
    if (nregAnt && nregAnt->asInteger() > 0) {
        try {
            const db::Field* nfAnt = campo(linha, "NF_ANT");
            item[QStringLiteral("TITULO")] = Bib::ComplementaDescricao(
                item[QStringLiteral("TITULO")].asString(), tabela, texto(linha, "OPANT"),
                nfAnt && nfAnt->asInteger() > 0 ? nfAnt->asString() : QString(), nregAnt->asInteger());
        } catch (const std::invalid_argument&) {
            // rows from a file: the description stays as the product gives it
        }
    }
    // The cost is copied even when null, so the item shows the stored state; the columns below are
    // copied only when set and otherwise leave the item's field untouched.
    copia(item, linha, "PRCUSTO", false);
    for (const char* c : {"VFRETE", "VSEG", "VOUTRO", "NREGANT", "NF_ANT", "OPANT"})
        copia(item, linha, c);
    // Unit, NCM and origin come from the stored row when set, otherwise from the product type.
    // This reads the current row of `tipo`, so the caller must have located the item's type
    // beforehand.
    if (fin == F::NFeSubst) {
        const auto doTipo = [&](const char* coluna, const char* colunaTipo) {
            const db::Field* f = campo(linha, coluna);
            item[QString::fromLatin1(coluna)] = f && !f->isNull() ? f->value() : tipo[QString::fromLatin1(colunaTipo)].value();
        };
        doTipo("UN", "UN");
        doTipo("NCM", "CLASSFISC");
        doTipo("ORIG", "ORIGEM");
        const QString uf = estadoDaParte();
        // With the company in SP, a party in SP or no party state at all gives 5929, and a party
        // in RJ gives 6929.
        item[QStringLiteral("CFOP")] = uf.isEmpty() || uf == empresa("ESTADO") ? QStringLiteral("5929")
                                                                               : QStringLiteral("6929");
        item[QStringLiteral("CST")] = AjustaCSTRegime(texto(linha, "CST"));
        for (const char* c : {"CSTIPI", "CSTPIS", "CSTCOFINS"})
            copia(item, linha, c, false);
        // Clears the amounts and rates only; the CST codes set just above stay.
        zeraImpostos(item);
    }
    // These purposes, and any import, keep the fiscal data as stored instead of deriving it from
    // the product type. Codes are copied even when null, so an empty stored code stays empty;
    // amounts are copied only when set. The CST alone goes through the regime adjustment.
    if (fin == F::TrocaNF || fin == F::NFPosImportacao || fin == F::EstornaNFe || importacao) {
        for (const char* c : {"NCM", "CFOP", "UN"})
            copia(item, linha, c, false);
        item[QStringLiteral("CST")] = AjustaCSTRegime(texto(linha, "CST"));
        for (const char* c : {"BASEICMS", "ALIQICMS", "VICMS", "CSTIPI", "BASEIPI", "ALIQIPI", "VIPI", "ALIQICMSST",
                              "BASEICMSST", "VST", "VFRETE", "VSEG", "VOUTRO", "PIS", "VPIS", "COFINS", "VCOFINS"})
            copia(item, linha, c);
        copia(item, linha, "CSTPIS", false);
        copia(item, linha, "CSTCOFINS", false);
    }
}

} // namespace

// Rows come either from the caller's query or, without one, from `origem.tabela` for the order
// `origem.nped`. Errors are passed on to the caller, with the items posted before the failing row
// left in the buffer and counted in the totals.
void CarregaAuxPed(const QString& op, const QString& st, const OrigemItens& origem, FinalidadeItens fin,
                   const QString& tabelaArg)
{
    db::Query propria(&DM->connection());
    db::Query* linhas = origem.consulta;
    if (!linhas) {
        propria.setSql(QStringLiteral("select * from ") + tabelaDeItensAux(origem.tabela)
                       + QStringLiteral(" where nped=:nped order by nreg"));
        propria.setParam(QStringLiteral("nped"), origem.nped);
        linhas = &propria;
    }
    // With a caller's query the table name is still needed: it goes into the description of items
    // with an earlier document and says which table a type correction updates.
    const QString tabela = tabelaArg.isEmpty() ? origem.tabela : tabelaArg;
    // A query that arrives open is used as it stands, not run again.
    if (!linhas->active())
        linhas->open();

    // Copies and list items take no NPED or NREG from their source, so they are not tied to the
    // stored rows they were read from.
    const bool novasLinhas = fin == F::Copia || fin == F::Lista;
    const bool movimento = !pedidoNaoFaturado(op) && fin != F::Lista;
    // The order of the tests matters for cost: the operation's direction is queried only for a
    // movement whose party is in "EX".
    const bool importacao = movimento && estadoDaParte() == QLatin1String("EX")
                            && direcaoDaOperacao(op) == QLatin1String("E");
    DataSet& item = DM->AuxPed;
    // A buffer already active is not emptied: the loaded rows are added to the items it holds.
    if (!item.active())
        DM->AuxPed.createDataSet();
    db::Table& tipo = DM->Tipo_Produto;
    if (!tipo.active())
        tipo.open();
    const QHash<QString, Produto> produtos = produtosDasLinhas(*linhas);

    // The columns every row writes and reads, found once by name for the whole load.
    const auto de = [](DataSet& ds, const char* nome) { return &ds[QString::fromLatin1(nome)]; };
    // These pointers are used until the last row, so nothing inside the loop may rebuild the
    // fields of AuxPed.
    db::Field* const iNped = de(item, "NPED");
    db::Field* const iNreg = de(item, "NREG");
    db::Field* const iNbook = de(item, "NBOOK");
    db::Field* const iQtde = de(item, "QTDE");
    db::Field* const iDi = de(item, "DI");
    db::Field* const iSt = de(item, "ST");
    db::Field* const iTitulo = de(item, "TITULO");
    db::Field* const iIsbn = de(item, "ISBN");
    db::Field* const iShortn = de(item, "SHORTN");
    db::Field* const iFilial = de(item, "FILIAL");
    db::Field* const iPrLista = de(item, "PRLISTA");
    db::Field* const iPrUnit = de(item, "PRUNIT");
    db::Field* const iDesconto = de(item, "DESCONTO");
    db::Field* const iTpProd = de(item, "TPPROD");
    db::Field* const iValor = de(item, "VALOR");
    DataSet& linha = *linhas;
    const db::Field* const lNbook = campo(linha, "NBOOK");
    const db::Field* const lQtde = campo(linha, "QTDE");
    const db::Field* const lDi = campo(linha, "DI");
    const db::Field* const lShortn = campo(linha, "SHORTN");
    const db::Field* const lFilial = campo(linha, "FILIAL");
    const db::Field* const lPrLista = campo(linha, "PRLISTA");
    const db::Field* const lPrUnit = campo(linha, "PRUNIT");
    const db::Field* const lDesconto = campo(linha, "DESCONTO");
    const db::Field* const lTpProd = campo(linha, "TPPROD");
    const db::Field* const lNped = campo(linha, "NPED");
    const db::Field* const lNreg = campo(linha, "NREG");
    // A column every row needs and the rows lack raises at the first row, as it is read.
    const auto exige = [&linha](const db::Field* f, const char* nome) -> const db::Field& {
        return f ? *f : linha[QString::fromLatin1(nome)];
    };
    QString tipoPosto;
    // Tells "nothing located yet" from an empty type: without it a first row with no type would
    // equal the empty `tipoPosto` and leave the table on whatever row it stood before.
    bool tipoAchado = false;
    // The header's totals take the rows loaded in one change, those before a row that
    // fails included.
    TotaisItensAuxCtr totais;
    try {
        for (linhas->first(); !linhas->eof(); linhas->next()) {
            const QString nbook = exige(lNbook, "NBOOK").asString();
            // A code absent from the catalog gives an empty Produto here, not an error; the item
            // is still loaded.
            const Produto lv = produtos.value(chaveDoProduto(nbook));
            item.append();
            try {
                if (!novasLinhas) {
                    *iNped = exige(lNped, "NPED").value();
                    *iNreg = exige(lNreg, "NREG").value();
                }
                *iNbook = nbook;
                // A reversal enters with the sign turned: a stored quantity of 3 at 10.00 becomes
                // -3, and since the value is computed from the item's quantity it comes out as
                // -30.00.
                const int qtde = exige(lQtde, "QTDE").asInteger();
                *iQtde = fin == F::EstornaNFe ? -qtde : qtde;
                *iDi = exige(lDi, "DI").value();
                *iSt = st;
                const QString titulo = Bib::MontaDescricao(lv.autor, lv.titulo, lv.edicao, lv.ano);
                *iTitulo = titulo;
                // Without an ISBN in the catalog the field is left unset rather than written as an
                // empty text.
                if (!lv.isbn.isEmpty())
                    *iIsbn = lv.isbn;
                *iShortn = exige(lShortn, "SHORTN").value();
                // The row's own branch is kept; an empty one, and any row of a list, takes the
                // logged-in branch.
                const QString filial = exige(lFilial, "FILIAL").asString().trimmed();
                *iFilial = !filial.isEmpty() && fin != F::Lista ? filial : core::principal().vFilial;
                const double prLista = exige(lPrLista, "PRLISTA").asFloat();
                const double prUnit = exige(lPrUnit, "PRUNIT").asFloat();
                *iPrLista = prLista;
                *iPrUnit = prUnit;
                if (fin == F::Lista) {
                    // The discount is worked out from the two prices, so a zero list price would
                    // divide by zero. A list price of 80 with a unit price of 60 gives 25 percent.
                    if (prLista == 0)
                        throw db::DbError(db::DbError::Kind::Other,
                                          u8("O produto %1 da lista está sem preço de lista.").arg(nbook));
                    *iDesconto = (prLista - prUnit) / prLista * 100;
                } else if (lDesconto) {
                    *iDesconto = lDesconto->value();
                }
                QString tp = lTpProd ? lTpProd->asString().trimmed() : QString();
                const QString& tpCadastro = lv.tpprod;
                // Only these two purposes ask, and only when both types are known and differ; in
                // the other loads the stored type wins silently.
                if ((fin == F::NaoAutorizada || fin == F::EstornaNFe) && !tp.isEmpty() && !tpCadastro.isEmpty()
                    && tp != tpCadastro)
                    tp = confirmaTipo(linha, tabela, nbook, titulo, tp, tpCadastro);
                // Rows without a type of their own, or without the column, fall back on the
                // catalog's type.
                if (tp.isEmpty())
                    tp = tpCadastro;
                // The type table stays on the type of the last row while the rows share it.
                if (!tipoAchado || tp != tipoPosto) {
                    // Must come before the fiscal details below, which read unit, classification
                    // and origin from this table's current row.
                    tipo.locate(QStringLiteral("CODIGO"), tp);
                    tipoPosto = tp;
                    tipoAchado = true;
                }
                *iTpProd = tp;
                *iValor = Bib::Arredonda(-2, iQtde->asInteger() * prUnit);
                if (movimento)
                    detalhesDoMovimento(item, linha, tipo, fin, tabela, importacao);
                // Posted before the totals are summed, so a row that fails while being filled or
                // posted never reaches them.
                item.post();
            } catch (...) {
                // Drops the half-filled row, so the buffer is not left in edition, and hands the
                // error to the outer handler.
                item.cancel();
                throw;
            }
            totais.Soma();
        }
    } catch (...) {
        // The items already posted stay in the buffer, so their sums must still reach the header;
        // otherwise items and totals would disagree after a failure.
        totais.Grava();
        throw;
    }
    totais.Grava();
    // On success the caller's query is closed as well, even if it came in open; a caller that
    // needs the rows again must reopen it.
    if (!origem.consulta)
        propria.close();
    else
        linhas->close();
    item.first();
}

} // namespace nvx::sales
