// The marketplace's collection sheet against the used-book registry: the first load
// linking each offer by the table of candidates (used-book products made from the
// edition, "DUPLIC", "ISBN NULO", products and publishers made from the sheet), the
// check matching offers by their numbers, deactivating the missing ones and touching
// no other row for an unknown "ID", the whole run undone by a failure, the manual
// resolution and the stock step adding each active copy once. The screen offscreen.
// Both engines.
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "exchange/marketplace/checagemacervo.h"
#include "exchange/marketplace/tfrmimpxlsev.h"
#include "invoicing/xml_import/registroimportacaoxml.h"
#include "platform/testing/planilhateste.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::exchange::marketplace;

namespace {

// The ISBN of product 000010 in SetUp and the default "ISBN/ISSN" cell of oferta(), so an offer
// that overrides nothing refers to that edition.
const QString kEdicao = QStringLiteral("9788525056009");

// Each test starts with one branch, one publisher, one speciality, three new editions and no
// copies in cad_ev. Offers are built by oferta(), written to a real workbook by arquivo() and read
// back by planilha(), so the imports work on what the sheet reader delivers and not on rows made
// in memory.
class AcervoEVTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial) values ('001')"));
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'EDITORA GLOBO')"));
        // The shelf text equals the default "Estante*" cell of oferta(); through it a product made
        // from the sheet gets the speciality LIT.
        exec(QStringLiteral("insert into espec (codigo, nome, estante) values ('LIT', 'LITERATURA', 'Literatura')"));
        // The new edition, and two new editions sharing an ISBN.
        exec(QStringLiteral("insert into livros (nbook, isbn1, title, publisher, list, sellpr, di, tpprod, moeda, ativo) "
                            "values ('000010', ?, 'DOM CASMURRO', 'ED0001', 50, 50, 'D', 'L', 'R$', ?), "
                            "('000020', '9788535902778', 'O ALIENISTA', 'ED0001', 30, 30, 'D', 'L', 'R$', ?), "
                            "('000021', '8535902775', 'O ALIENISTA', 'ED0001', 31, 31, 'D', 'L', 'R$', ?)"),
             {kEdicao, true, true, true});
    }
    // The header in the order the layout expects: its first column, then the others. oferta() lays
    // its cells out in this same order, so header and rows can't drift apart.
    static QStringList colunas() { return QStringList{LayoutAcervoEV().primeira} + LayoutAcervoEV().colunas; }
    // Builds one sheet row from defaults describing a used copy of kEdicao at 25.0, with `celulas`
    // replacing single cells by their column title. A title missing from colunas() is dropped
    // without a word, so a misspelt key leaves the default in place.
    static QVariantList oferta(const QString& idEstante, const QString& id, const QMap<QString, QVariant>& celulas = {})
    {
        QMap<QString, QVariant> v{{QStringLiteral("ID Estante"), idEstante},
                                  {QStringLiteral("ID"), id},
                                  {QStringLiteral("ISBN/ISSN"), kEdicao},
                                  {QStringLiteral("Autor*"), QStringLiteral("Machado de Assis")},
                                  {QStringLiteral("Título*"), QStringLiteral("Dom Casmurro")},
                                  {QStringLiteral("Editora*"), QStringLiteral("Globo")},
                                  {QStringLiteral("Ano*"), QStringLiteral("2001")},
                                  {QStringLiteral("Estante*"), QStringLiteral("Literatura")},
                                  {QStringLiteral("Preço*"), 25.0},
                                  {QStringLiteral("Conservação: Descrição*"), QStringLiteral("Capa gasta")},
                                  {QStringLiteral("Peso (g)"), 300.0},
                                  {QStringLiteral("Tipo: Novo/Usado"), QStringLiteral("Usado")},
                                  {QStringLiteral("Acabamento"), QStringLiteral("Brochura")},
                                  {QStringLiteral("Localização"), QStringLiteral("A1")}};
        // The overrides go in after the defaults and win over them; an empty string given here
        // blanks the cell, as the offers without an ISBN do.
        for (auto it = celulas.begin(); it != celulas.end(); ++it)
            v[it.key()] = it.value();
        // A column without a value still adds an invalid QVariant, which keeps the later cells
        // under their own titles.
        QVariantList r;
        for (const QString& c : colunas())
            r << v.value(c);
        return r;
    }
    // A refused layout is reported through EXPECT, since ASSERT can't be used in a function that
    // returns a value; the test then goes on with whatever was read.
    PlanilhaEV planilha(const QList<QVariantList>& linhas)
    {
        PlanilhaEV p;
        QString erro;
        EXPECT_TRUE(LePlanilhaEV(arquivo(linhas), LayoutAcervoEV(), p, &erro)) << erro.toStdString();
        return p;
    }
    // The counter gives each call its own file (acervo1.xlsx, acervo2.xlsx), so a test can hold
    // several sheets. `cols` changes only the header: the screen test uses it to make a layout
    // that must be refused.
    QString arquivo(const QList<QVariantList>& linhas, const QStringList& cols = colunas())
    {
        const QString a = pasta_.filePath(QStringLiteral("acervo%1.xlsx").arg(++n_));
        EXPECT_TRUE(nvx::testing::gravaPlanilhaDados(a, cols, linhas));
        return a;
    }
    // `colunas` goes into the SQL as it stands, so it may be an expression joining several
    // columns, such as "binding || statcd". A null in a join makes the whole result null and so an
    // empty string here; columns that may be null need coalesce.
    QString copia(qint64 cod, const char* colunas)
    {
        return scalar(QStringLiteral("select %1 from cad_ev where cod_ev = ?").arg(QLatin1String(colunas)), {cod}).toString();
    }
    // Condenses the registry into one string for before-and-after comparison: active copies with
    // the sum of their numbers, then the counts of copies, products and clients, then the highest
    // id_estante. A single active copy 50 begins it with "1-50|". Changes to other columns, such
    // as a title, don't show in it.
    QString retrato()
    {
        QString r;
        // The "= 1" of this query becomes "= true" before it runs, because PostgreSQL doesn't
        // compare a boolean column with an integer.
        for (const char* s : {"select count(*) || '-' || coalesce(sum(cod_ev), 0) from cad_ev where ativo = 1",
                              "select count(*) from cad_ev", "select count(*) from livros", "select count(*) from cliforn",
                              "select coalesce(max(id_estante), '') from cad_ev"})
            r += scalar(QString::fromLatin1(s).replace(QLatin1String("= 1"), QLatin1String("= true"))).toString() + QLatin1Char('|');
        return r;
    }
    // Removed with its sheets when the fixture goes; googletest makes a new fixture for each test.
    QTemporaryDir pasta_;
    int n_ = 0;
};

// Seven offers enter an empty registry, one or more for each outcome of the candidate search.
// Later lines reach the copies as e1 + n, so the order of the offers in the sheet matters:
// inserting one in the middle shifts the expectations after it.
TEST_P(AcervoEVTest, TheFirstLoadLinksEachOfferByItsCandidates)
{
    ChecagemAcervo ch(conn());
    // True because cad_ev has no rows yet; the expectations below hold only for a first load.
    ASSERT_TRUE(ch.cargaInicial());
    // Works on a copy of the caller's cells and sets the type last, so the offer is new whatever
    // the caller passed, over the "Usado" default of oferta().
    const auto novo = [](const char* id, const QMap<QString, QVariant>& c) {
        QMap<QString, QVariant> m = c;
        m[QStringLiteral("Tipo: Novo/Usado")] = QStringLiteral("Novo");
        return oferta(QString::fromLatin1(id), QString(), m);
    };
    // The false passed at the end leaves E7, which matches nothing, without a product; the used
    // copies E1 to E3 get their products all the same.
    ch.importa(planilha({
                   // Three used copies of the edition: each its own used-book product.
                   oferta(QStringLiteral("E1"), QString(), {{QStringLiteral("Acabamento"), QStringLiteral("capa dura")}}),
                   oferta(QStringLiteral("E2"), QString(), {{QStringLiteral("Acabamento"), QStringLiteral("Espiral")}}),
                   oferta(QStringLiteral("E3"), QString(),
                          {{QStringLiteral("Conservação: Descrição*"), QStringLiteral("Dedicatória \"do autor\" d'ouro")}}),
                   // A new copy of an ISBN two new editions share (in either form).
                   novo("E4", {{QStringLiteral("ISBN/ISSN"), QStringLiteral("9788535902778")},
                               {QStringLiteral("Título*"), QStringLiteral("O Alienista")}}),
                   novo("E5", {{QStringLiteral("ISBN/ISSN"), QStringLiteral("9788535902778")},
                               {QStringLiteral("Título*"), QStringLiteral("O Alienista")}}),
                   // A new copy of the edition itself.
                   novo("E6", {}),
                   // No ISBN and an unknown publisher.
                   novo("E7", {{QStringLiteral("ISBN/ISSN"), QString()}, {QStringLiteral("Editora*"), QStringLiteral("Nova Casa")}}),
               }),
               false);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where ativo = ?"), {true}), 7);
    // Edition 000010 has the same ISBN but no statcd, so only the products made for E1, E2 and E3
    // are counted.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros where statcd = 'U' and isbn1 = ?"), {kEdicao}), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct nbook) from cad_ev where id_estante in ('E1', 'E2', 'E3')")), 3);
    // The used product takes its selling price 25 and its condition from the offer, while the list
    // price 50 is that of edition 000010, as the sheet has no such figure.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from livros l join cad_ev c on c.nbook = l.nbook where c.id_estante = 'E1' "
                                   "and l.conservacao = 'Capa gasta' and l.sellpr = 25 and l.list = 50")),
              1);
    // Copies are numbered in sheet order without gaps, so E2 is e1 + 1 and E7 is e1 + 6.
    const qint64 e1 = conta(QStringLiteral("select cod_ev from cad_ev where id_estante = 'E1'"));
    // "capa dura" is recognised in lower case as binding C, and "Usado" becomes status U.
    EXPECT_EQ(copia(e1, "binding || statcd"), QStringLiteral("CU"));
    EXPECT_EQ(copia(e1 + 1, "binding"), QStringLiteral("S"));
    // The double quotes are dropped and the apostrophe becomes a blank: d'ouro is stored as "d
    // ouro".
    EXPECT_EQ(copia(e1 + 2, "conservacao"), QStringLiteral("Dedicatória do autor d ouro"));
    EXPECT_EQ(copia(e1 + 2, "coalesce(binding, '')"), QStringLiteral("P"));
    // The ISBN finds two new editions, 000020 by its 13-digit form and 000021 by the 10-digit
    // 8535902775. With no single answer the copy gets the mark DUPLIC in place of a product and
    // keeps its ISBN for the later choice.
    EXPECT_EQ(copia(e1 + 3, "nbook || isbn"), QStringLiteral("DUPLIC9788535902778"));
    // By now three used products share this ISBN as well, yet the new copy still has one candidate
    // only: used products don't count for a new offer.
    EXPECT_EQ(copia(e1 + 5, "nbook"), QStringLiteral("000010"));
    // Here nbook is null and the mark stands in isbn; coalesce keeps the null from swallowing the
    // joined text.
    EXPECT_EQ(copia(e1 + 6, "coalesce(nbook, '-') || isbn"), QStringLiteral("-ISBN NULO"));
    // The seven copies divide into E7 without a product, E4 and E5 duplicated, and E1, E2, E3 and
    // E6 registered: 1 + 2 + 4.
    const ChecagemAcervo::Contagem k = ch.conta();
    EXPECT_EQ(k.semCadastro, 1);
    EXPECT_EQ(k.duplicados, 2);
    EXPECT_EQ(k.cadastrados(), 4);

    // The manual choice links the adjacent copy of the same ISBN, title, status and year.
    EXPECT_EQ(ch.atualizaCadEv(e1 + 3, QStringLiteral("000021"), QStringLiteral("9788535902778"), QString()), 2);
    // Only E4 was passed to atualizaCadEv, but E5 agrees with it and was resolved along with it,
    // so no duplicate is left.
    EXPECT_EQ(ch.conta().duplicados, 0);
    // Everything imported: the publisher of the series "80" and a product from the sheet.
    ch.importa(planilha({novo("E8", {{QStringLiteral("ISBN/ISSN"), QString()}, {QStringLiteral("Editora*"), QStringLiteral("Nova Casa")}})}),
               true);
    // The sheet's "Nova Casa" is stored in capitals, and the first code of the series is 800001.
    EXPECT_EQ(scalar(QStringLiteral("select codigo from cliforn where tipo = 'F' and nome = 'NOVA CASA'")).toString(),
              QStringLiteral("800001"));
    // Joined, the three columns read 800001 for the new publisher, LIT found through the shelf
    // "Literatura", and L as the kind of product.
    EXPECT_EQ(scalar(QStringLiteral("select l.publisher || l.subj1 || l.tpprod from livros l join cad_ev c on c.nbook = l.nbook "
                                    "where c.id_estante = 'E8'")).toString(),
              QStringLiteral("800001LITL"));
}

// Each seeded copy takes a different path: 123 is found by the "ID" cell, 124 by its id_estante,
// 126 by the "Ref" number in the description, and 125 by nothing. The fourth offer has an "ID"
// unknown to the registry.
TEST_P(AcervoEVTest, ACheckMatchesByNumberDeactivatesTheMissingAndTouchesNoOtherRow)
{
    // Copies 123 and 126 have no id_estante, so a match by that column can't hide a failure of the
    // other two ways.
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, statcd, ativo, id_estante) values "
                        "(123, '000010', ?, 'Dom Casmurro', 'U', ?, null), (124, '000010', ?, 'Dom Casmurro', 'U', ?, 'X124'), "
                        "(125, '000010', ?, 'Dom Casmurro', 'U', ?, 'X125'), (126, '000010', ?, 'Dom Casmurro', 'U', ?, null)"),
         {kEdicao, true, kEdicao, true, kEdicao, true, kEdicao, true});
    ChecagemAcervo ch(conn());
    // "123.0" is a whole number that arrives as text with a decimal part; it must still lead to
    // copy 123.
    const PlanilhaEV p = planilha({
        oferta(QStringLiteral("X123"), QStringLiteral("123.0")),
        oferta(QStringLiteral("X124"), QString()),
        oferta(QStringLiteral("X126"), QString(), {{QStringLiteral("Conservação: Descrição*"), QStringLiteral("Bom Ref 000126")}}),
        // An "ID" no active copy has, and an offer no copy knows: a new copy each, named.
        oferta(QStringLiteral("X999"), QStringLiteral("999")),
    });
    const auto r = ch.importa(p, false);
    // Counts the rows read from the sheet, the one with the unknown "ID" included.
    EXPECT_EQ(r.lidos, 4);
    EXPECT_EQ(copia(123, "id_estante"), QStringLiteral("X123"));
    // This offer has neither an "ID" nor an id_estante the registry knows, so "Ref 000126" is what
    // leads to the copy, which then takes the marketplace's number.
    EXPECT_EQ(copia(126, "id_estante"), QStringLiteral("X126"));
    // The copy the sheet no longer lists.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where cod_ev = 125 and ativo = ?"), {false}), 1);
    // The unknown "ID" 999 must not fall on an existing row: the offer becomes a copy numbered
    // above 126, the highest one seeded.
    const qint64 nova = conta(QStringLiteral("select cod_ev from cad_ev where id_estante = 'X999'"));
    EXPECT_GT(nova, 126);
    // ASSERT, because first() on an empty list is not allowed and would bring the whole test
    // program down.
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos.first().contains(QStringLiteral("ID 999"))) << r.avisos.first().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where id_estante = 'X999'")), 1);

    // The same sheet again the same day changes nothing.
    const QString antes = retrato();
    // In this second run "ID" 999 may still be unknown, but X999 is now the id_estante of the copy
    // made before, so no second one appears.
    ch.importa(p, false);
    EXPECT_EQ(retrato(), antes);
    // Copies 123, 124, 126 and the one made for X999; 125 stays inactive.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where ativo = ?"), {true}), 4);
}

// The first offer can be applied and the second one can't, so the import stops with work already
// done. The rollback has to take back the first offer's change too, not just the row that failed.
TEST_P(AcervoEVTest, AFailureMidwayLeavesTheRegistryProductsAndPublishersAsTheyWere)
{
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, statcd, ativo) values (50, '000010', ?, 'Dom Casmurro', 'U', ?)"),
         {kEdicao, true});
    // Supplies the year 2001 the new product will collide with. The editions of SetUp have no
    // year, and nulls don't collide in a unique index on either engine.
    exec(QStringLiteral("insert into livros (nbook, title, ano) values ('000099', 'OUTRO', '2001')"));
    const QString antes = retrato();
    // The second offer's new product is refused by the database.
    exec(QStringLiteral("create unique index livros_teste on livros (ano)"));
    ChecagemAcervo ch(conn());
    // With true, X51 calls for a publisher and a product of its own; the product carries the
    // default year 2001 and breaks the index.
    EXPECT_ANY_THROW(ch.importa(planilha({oferta(QStringLiteral("X50"), QStringLiteral("50")),
                                          oferta(QStringLiteral("X51"), QString(),
                                                 {{QStringLiteral("ISBN/ISSN"), QString()}, {QStringLiteral("Editora*"), QStringLiteral("Outra")}})}),
                                 true));
    // The index was created before the import and is no part of what it undoes, so the test
    // removes it itself.
    exec(QStringLiteral("drop index livros_teste"));
    // The highest id_estante is part of the comparison: it would read X50 if the link written to
    // copy 50 had survived.
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where ativo = ?"), {true}), 1);
}

// Three steps in a row: a first entry, a repeat with nothing to do, and an entry after one more
// copy has arrived.
TEST_P(AcervoEVTest, TheStockStepAddsEachActiveCopyOnce)
{
    // Two active copies of 000010 and one of 000020; copy 4 is inactive and must not reach the
    // stock.
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, titulo, ativo, local) values (1, '000010', 'A', ?, 'A1'), "
                        "(2, '000010', 'A', ?, 'A1'), (3, '000020', 'B', ?, 'B1'), (4, '000020', 'B', ?, 'B1')"),
         {true, true, true, false});
    // An unresolved copy the marketplace no longer lists holds nothing back.
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, titulo, ativo) values (9, 'DUPLIC', 'C', ?)"), {false});
    ChecagemAcervo ch(conn());
    // conta() looks at inactive copies too, conta(true) at active ones only, which is why copy 9
    // shows up in just one of them.
    EXPECT_EQ(ch.conta().duplicados, 1);
    EXPECT_EQ(ch.conta(true).duplicados, 0);
    EXPECT_EQ(ch.entradaEstoque(), 3);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000010' and filial = '001'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000020' and filial = '001'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select obs from ctr")).toString(), QStringLiteral("INCLUSÃO DE ACERVO DA ESTANTE VIRTUAL"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op = 'EstoqueEV'")), 1);
    // The date is set on the copies 1, 2 and 3 that were entered, and not on the inactive 4 and 9.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where dtestoque is not null")), 3);
    // Again: nothing left; a new copy of a product in stock is added to it.
    EXPECT_EQ(ch.entradaEstoque(), 0);
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, titulo, ativo, local) values (5, '000010', 'A', ?, 'A1')"), {true});
    EXPECT_EQ(ch.entradaEstoque(), 1);
    // Two units were on hand and the product now has three active copies, so one unit is added.
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000010' and filial = '001'")), 3);
    // One record for each run that had copies to enter; the empty run in between wrote none.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 2);
}

// The stock on hand must be set against a product's total and not against each shelf. For 000020,
// the 4 on hand would cover B1 (2) and B2 (3) taken singly and nothing would be added, though the
// 5 copies together need one more.
TEST_P(AcervoEVTest, TheStockStepTakesAProductsCopiesOnAllItsShelvesTogether)
{
    // 000010: new, 2 copies on A1 and 3 on A2; 000020: new, 4 already on hand and
    // 2 + 3 copies in the collection, so only the missing one is added.
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, titulo, ativo, local) values "
                        "(1, '000010', 'A', ?, 'A1'), (2, '000010', 'A', ?, 'A1'), (3, '000010', 'A', ?, 'A2'), "
                        "(4, '000010', 'A', ?, 'A2'), (5, '000010', 'A', ?, 'A2'), "
                        "(6, '000020', 'B', ?, 'B1'), (7, '000020', 'B', ?, 'B1'), (8, '000020', 'B', ?, 'B2'), "
                        "(9, '000020', 'B', ?, 'B2'), (10, '000020', 'B', ?, 'B2')"),
         {true, true, true, true, true, true, true, true, true, true});
    exec(QStringLiteral("insert into estoque (nbook, filial, disp) values ('000020', '001', 4)"));
    ChecagemAcervo ch(conn());
    // The result is the number of copies handled, ten, and not the units added, which are 5 + 1.
    EXPECT_EQ(ch.entradaEstoque(), 10);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000010' and filial = '001'")), 5);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000020' and filial = '001'")), 5);
    // The stock movements carry only what was added: all 5 units of 000010, but 1 of 000020.
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from movfil where nbook = '000010'")), 5);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from movfil where nbook = '000020'")), 1);
}

// Follows the screen from an empty registry through a refused and an accepted sheet to the last
// stage. Its title shows the stage: "Carga Inicial" without copies, "Checagem Inicial" while some
// are unresolved, "Checagem do Acervo" once none is.
TEST_P(AcervoEVTest, TheScreenLoadsResolvesAndRefusesTheStockWhileRowsAreUnresolved)
{
    nvx::testing::ScopedUi ui;
    TFrmImpXLSEV f;
    f.show();
    EXPECT_EQ(f.LblTitRotina->text(), QStringLiteral("Carga Inicial"));
    EXPECT_EQ(f.modo(), QStringLiteral("Carga_Inicial"));
    EXPECT_FALSE(f.BtnMaiusculas->isVisible());
    QStringList outra = colunas();
    // One changed title, the first, is enough for the sheet to be refused.
    outra[0] = QStringLiteral("ID");
    ui.answerFile(arquivo({oferta(QStringLiteral("E1"), QString())}, outra));
    f.BtnSelArq->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha com layout diferente da Estante Virtual."));
    ui.answerFile(arquivo({oferta(QStringLiteral("E1"), QString()),
                           oferta(QStringLiteral("E2"), QString(),
                                  {{QStringLiteral("ISBN/ISSN"), QString()}, {QStringLiteral("Editora*"), QStringLiteral("Nova")},
                                   {QStringLiteral("Tipo: Novo/Usado"), QStringLiteral("Novo")}})}));
    f.BtnSelArq->click();
    // click() does nothing on a disabled button, so without this check the later expectations
    // would fail for an unclear reason.
    ASSERT_TRUE(f.BtnImpXLS->isEnabled());
    f.BtnImpXLS->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Defina o tipo de importação antes de continuar"));
    // The box has a third, initial state that counts as no choice and made the import refuse. The
    // first click checks it, the second unchecks it, and unchecked is a valid answer: import
    // without creating the missing products.
    f.ImpTodos->click();
    EXPECT_TRUE(f.ImpTodos->isChecked());
    f.ImpTodos->click();
    EXPECT_EQ(f.ImpTodos->checkState(), Qt::Unchecked);
    f.BtnImpXLS->click();
    EXPECT_EQ(f.LblTitRotina->text(), QStringLiteral("Checagem Inicial"));
    // E2 is the one: it has no ISBN and the import wasn't allowed to create a product for it.
    EXPECT_EQ(f.NaoCad->text(), QStringLiteral("1"));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("2"));
    f.BtnEstoque->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("O ajuste de estoque só poderá ser efetuado com todos os produtos cadastrados"));
    // Deleting the unresolved copy, after the question.
    f.SemCadastro->click();
    // The filter acts on the dataset shared through DM, and with one record left the deletion
    // below can only hit the unresolved copy.
    ASSERT_EQ(core::DM->CAD_EV.recordCount(), 1);
    // Answers are queued before the click, because the question is asked and answered inside
    // click().
    ui.answer(ui::Yes);
    f.BtnExcluir->click();
    EXPECT_TRUE(ui.messages().back().text.endsWith(QStringLiteral("\rConfirma a exclusão?")));
    f.Todos->click();
    EXPECT_EQ(core::DM->CAD_EV.recordCount(), 1);
    EXPECT_EQ(f.LblTitRotina->text(), QStringLiteral("Checagem do Acervo"));
    // The stock step after the first load needs the administrator's right.
    EXPECT_FALSE(f.BtnEstoque->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from estoque")), 0);
}

// The administrator resolves the duplicated copies in the chooser, capitalises the
// copies not yet on the marketplace and turns the collection into stock.
TEST_P(AcervoEVTest, TheAdministratorResolvesCapitalisesAndLoadsTheStock)
{
    // The chooser that BtnVis opens further down is one of the XML import's screens, so these have
    // to be registered first.
    invoicing::registraTelasImportacaoXML({});
    exec(QStringLiteral("insert into us (nome, filial, admin) values ('MARIA', '001', ?)"), {true});
    // US was opened before MARIA was inserted; reopening reads the rows again so that the screen
    // finds her administrator's right.
    core::DM->US.close();
    core::DM->US.open();
    // Copies 1 and 2 share an ISBN with products 000020 and 000021 and aren't on the marketplace
    // yet. Copy 3 is resolved and has an id_estante, which must keep it out of the capitalising.
    exec(QStringLiteral("insert into cad_ev (cod_ev, nbook, isbn, titulo, autor, statcd, ano, preco, ativo, id_estante) values "
                        "(1, 'DUPLIC', '9788535902778', 'O ALIENISTA', 'MACHADO DE ASSIS', '', '2001', 30, ?, null), "
                        "(2, 'DUPLIC', '9788535902778', 'O ALIENISTA', 'MACHADO DE ASSIS', '', '2001', 30, ?, null), "
                        "(3, '000010', ?, 'dom casmurro', 'machado', 'U', '2001', 25, ?, 'EV3')"),
         {true, true, kEdicao, true});
    nvx::testing::ScopedUi ui;
    TFrmImpXLSEV f;
    f.show();
    EXPECT_EQ(f.LblTitRotina->text(), QStringLiteral("Checagem Inicial"));
    EXPECT_TRUE(f.BtnMaiusculas->isVisible());
    f.Duplicados->click();
    ASSERT_EQ(core::DM->CAD_EV.recordCount(), 2);
    QString titulo, linha1;
    int candidatos = 0;
    // Runs while the chooser is open and plays the user: it notes what is shown, moves PesqLv to
    // 000021 and closes with OK. The record PesqLv stands on at that moment is the choice. The
    // noted values are checked after the click has returned.
    ui.onModal([&](QDialog& d) {
        titulo = d.windowTitle();
        linha1 = d.findChild<QLabel*>(QStringLiteral("DescricaoXML"))->text();
        candidatos = core::DM->PesqLv.recordCount();
        core::DM->PesqLv.locate(QStringLiteral("nbook"), QStringLiteral("000021"));
        return int(ui::mrOk);
    });
    f.BtnVis->click();
    EXPECT_EQ(titulo, QStringLiteral("Importação Excel - Produto com vários cadastros"));
    EXPECT_EQ(linha1, QStringLiteral("Título: O ALIENISTA   Autor: MACHADO DE ASSIS"));
    EXPECT_EQ(candidatos, 2);
    // One choice settled both copies, since they agree in ISBN, title, status and year.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cad_ev where nbook = '000021'")), 2);
    EXPECT_EQ(f.LblTitRotina->text(), QStringLiteral("Checagem do Acervo"));
    // Back to the full list: the filter on duplicates has nothing left to show.
    f.Todos->click();
    f.BtnMaiusculas->click();
    // Each word gets a capital, small ones too: "DE" becomes "De".
    EXPECT_EQ(scalar(QStringLiteral("select titulo || '|' || autor from cad_ev where cod_ev = 1")).toString(),
              QStringLiteral("O Alienista|Machado De Assis"));
    // Copy 3 is already listed as EV3, so its lower-case title stays.
    EXPECT_EQ(scalar(QStringLiteral("select titulo from cad_ev where cod_ev = 3")).toString(), QStringLiteral("dom casmurro"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from logus where op = 'MaiuscEV' and usuario = 'MARIA'")), 1);
    // Both conditions hold now: the user is an administrator and no copy is unresolved.
    ASSERT_TRUE(f.BtnEstoque->isEnabled());
    ui.answer(ui::Yes);
    f.BtnEstoque->click();
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Você irá incluir todos os produtos do acervo no estoque. Continuar?"));
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000021'")), 2);
    EXPECT_EQ(conta(QStringLiteral("select disp from estoque where nbook = '000010'")), 1);
}

// TEST_P only defines the bodies; this line makes them run, once for each engine.
NVX_INSTANTIATE_DB_TEST(AcervoEVTest);

} // namespace
