// The pick dialogs of the XML import: the product search by code, ISBN in both forms,
// title words, author and supplier with its messages; the choice among registrations
// with its status markers; the division's whole divisor.
#include "importacaoxmltest.h"
#include "invoicing/xml_import/tfrmdivpct.h"
#include "invoicing/xml_import/tfrmpesqxml.h"
#include "invoicing/xml_import/tfrmxmldupl.h"
#include "platform/testing/printto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::invoicing;

namespace {

class DialogosXMLTest : public teste::ImportacaoXMLTest {
protected:
    // The codes the search lists, in its order.
    QStringList Pesquisa(const char* codigo, const char* titulo = "", const char* autor = "", const char* fornec = "")
    {
        TFrmPesqXML f;
        f.EdtPesquisa->setText(QString::fromUtf8(codigo));
        f.EdtTit->setText(QString::fromUtf8(titulo));
        f.EdtAutor->setText(QString::fromUtf8(autor));
        f.EdtEdit->setText(QString::fromUtf8(fornec));
        f.BtnFiltrar->click();
        QStringList codigos;
        db::Query& p = dm_->PesqLv;
        if (p.active())
            for (p.first(); !p.eof(); p.next())
                codigos << p[QStringLiteral("nbook")].asString().trimmed();
        return codigos;
    }
};

TEST_P(DialogosXMLTest, APesquisaAchaPorCodigoISBNNasDuasFormasPalavrasAutorEFornecedor)
{
    const struct {
        const char *codigo, *titulo, *autor, *fornec;
        QStringList esperado;
    } casos[] = {
        // Up to 6 characters the product code, even when digits.
        {"123456", "", "", "", {"123456"}},
        {"000010", "", "", "", {"000010"}},
        // A 13-digit EAN, also by its ISBN-10 form (the same book registered with the
        // ten digits), and the ISBN-10 form of a 978 code alone.
        {"9788535902778", "", "", "", {"000010", "123456"}},
        {"9788535902775", "", "", "", {"123456"}},
        // A 10-digit ISBN by itself and by "978" + ISBN with its EAN check digit.
        {"8535902775", "", "", "", {"000010", "123456"}},
        // Title words in their order, anything between them; not out of order.
        {"", "MEMORIAS BRAS CUBAS", "", "", {"123456"}},
        {"", "CUBAS MEMORIAS", "", "", {}},
        {"", "AGENDA", "", "", {"000020", "000030"}},
        {"", "AGENDA", "", "F02", {"000030"}},
        {"", "", "MACH", "", {"123456"}},
        // A percent sign typed is no wildcard.
        {"", "100% GUERRA", "", "", {"000060"}},
        {"", "", "", "F01", {"000020", "000050", "000010", "000040"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + "|" + c.titulo + "|" + c.autor + "|" + c.fornec);
        const QStringList achados = Pesquisa(c.codigo, c.titulo, c.autor, c.fornec);
        EXPECT_EQ(achados, c.esperado);
    }
}

TEST_P(DialogosXMLTest, APesquisaSemResultadoOuSemCriterioDizPorQueESelecionarNaoFecha)
{
    ui_.clearMessages();
    Pesquisa("999999");
    Pesquisa("", "", "", "");
    Pesquisa("", "NADA DISSO");
    EXPECT_EQ(ui_.texts(), (QStringList{QStringLiteral("Código não cadastrado"),
                                        QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."),
                                        QStringLiteral("Não existem produtos com estes critérios")}));

    // Shown with nothing found, "Selecionar" keeps the dialog open; after a search it
    // closes on the chosen product.
    TFrmPesqXML f;
    f.Linha.Preenche(QStringLiteral("DOM CASMURRO"), QStringLiteral("X1"), 3, 1234.5);
    EXPECT_EQ(f.Linha.PrecoXML->text(), QStringLiteral("Preço: 1.234,50"));
    ui_.onModal([&](QDialog&) {
        EXPECT_FALSE(dm_->PesqLv.active());
        f.BtnOK->click();
        EXPECT_TRUE(f.isVisible());
        f.EdtPesquisa->setText(QStringLiteral("9788535902778"));
        f.BtnFiltrar->click();
        f.BtnOK->click();
        return -1;
    });
    EXPECT_EQ(f.showModal(), ui::mrOk);
    EXPECT_EQ(dm_->PesqLv[QStringLiteral("nbook")].asString().trimmed(), QStringLiteral("000010"));
}

TEST_P(DialogosXMLTest, OFornecedorDigitadoMostraONome)
{
    TFrmPesqXML f;
    f.EdtEdit->setText(QStringLiteral("F01"));
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'EDITORA GLOBO')"));
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA GLOBO"));
    f.EdtEdit->clear();
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todos os fornecedores"));
}

TEST(EscolhaCadastros, MarcasDeStatusEEdicoesDoAno)
{
    EXPECT_EQ(TfrmXMLDupl::MarcaStatus(QStringLiteral("X")), QStringLiteral("Esg"));
    EXPECT_EQ(TfrmXMLDupl::MarcaStatus(QStringLiteral("A")), QStringLiteral("Pre"));
    EXPECT_EQ(TfrmXMLDupl::MarcaStatus(QStringLiteral("U")), QStringLiteral("Usa"));
    EXPECT_EQ(TfrmXMLDupl::MarcaStatus(QStringLiteral("D")), QString());
    const QDate hoje(2026, 12, 18);
    EXPECT_TRUE(TfrmXMLDupl::EdicaoRecente(QStringLiteral("2026"), hoje));
    EXPECT_TRUE(TfrmXMLDupl::EdicaoRecente(QStringLiteral("2027"), hoje));
    EXPECT_FALSE(TfrmXMLDupl::EdicaoRecente(QStringLiteral("2025"), hoje));
    EXPECT_FALSE(TfrmXMLDupl::EdicaoRecente(QString(), hoje));
}

TEST(DivisaoPacotes, ODivisorEUmInteiroDeUmOuMaisEEnterConfirma)
{
    nvx::testing::ScopedUi ui;
    TFrmDivPct f;
    f.DBQtde->setValue(0);
    EXPECT_EQ(f.DBQtde->value(), 1);
    ui.onModal([&](QDialog&) {
        f.DBQtde->setFocus();
        f.DBQtde->setValue(12);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.DBQtde, &enter);
        return -1;
    });
    EXPECT_EQ(f.showModal(), ui::mrOk);
    EXPECT_EQ(f.DBQtde->value(), 12);
}

NVX_INSTANTIATE_DB_TEST(DialogosXMLTest);

} // namespace
