// The screens that send printed boletos to the bank, driven offscreen on both
// engines: the period's boletos of a bank, those of an order, invoice or customer
// marked one by one; due, already sent and other carteiras' boletos not offered; the
// hand-over to the facade writing the file and marking only what was chosen; the
// list read back from its PDF with the file line; the marks never reaching MOVFIN.
#include "core/forms/listamarcacao.h"
#include "core/forms/tfrmpreview.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/registroreceivables.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/tfrmremavulsa.h"
#include "receivables/tfrmremessa.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmRemAvulsa;
using nvx::receivables::TFrmRemessa;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace ui = nvx::ui;

namespace {

class RemessaImpressosTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        empresaNorte();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, CARTEIRA, JUROS, MULTA, "
                            "SEQ, ULTARQ, LOCALPG) VALUES ('399', '001', 'HSBC', '1234', '123456', '12345', '00', 0.033, 2, "
                            "41, 7, 'PAGAVEL EM QUALQUER BANCO'), ('341-175', '001', 'ITAU', '1234', '12345', '', '175', "
                            "0, 0, 0, 3, ''), ('104', '001', 'CAIXA', '1234', '123456', '', '14', 0, 0, 0, 0, '')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, CGC, ENDERECO, NUM, BAIRRO, CIDADE, ESTADO, "
                            "CEP) VALUES ('000100', 'C', 'JOSE SOUZA', 'JOSE SOUZA', '529.982.247-25', 'RUA A', '10', "
                            "'CENTRO', 'RIO DE JANEIRO', 'RJ', '20000-000'), ('000200', 'C', 'MARIA LIMA', 'MARIA LIMA', "
                            "'529.982.247-25', 'RUA B', '2', 'CENTRO', 'NITEROI', 'RJ', '24000-000')"));
        hoje_ = core::agoraServidor().date();
        // Bank 399: two of the period (100,00 and 50,00), one launched before it, one
        // due, one already sent. Bank 341-175: carteira 175 and another (109).
        cem_ = boleto("000100", 5001, 12, "399", "000000001", 100, 10, -2);
        cinquenta_ = boleto("000100", 5002, 13, "399", "000000002", 50, 20, -1);
        antigo_ = boleto("000200", 5003, 14, "399", "000000003", 70, 15, -30);
        boleto("000100", 5004, 15, "399", "000000004", 80, -1, -2);
        const qint64 enviado = boleto("000100", 5005, 16, "399", "000000005", 90, 5, -2);
        exec(QStringLiteral("UPDATE MOVFIN SET REM_BANCO=? WHERE NREG=?"), {true, enviado});
        boleto("000100", 5006, 17, "341-175", "17500001", 30, 5, -2);
        boleto("000100", 5007, 18, "341-175", "10900001", 40, 5, -2);
    }
    qint64 boleto(const char* cliente, int nped, int nf, const char* banco, const char* nrobanco, double valor, int vence,
                  int lancado)
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, NF, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, "
                            "DTVENCTO, DTLCTO, NDOCTO, BANCO, NROBANCO, REM_BANCO) VALUES ('C', ?, '001', ?, ?, '1', 'BR', "
                            "'N', 'C', ?, ?, ?, ?, ?, ?, ?, ?)"),
             QVariantList{u8(cliente), nped, nf, valor, hoje_.addDays(vence), hoje_.addDays(vence), hoje_.addDays(lancado),
              QString::number(nf).rightJustified(8, QLatin1Char('0')).append(QStringLiteral("01")), u8(banco),
              u8(nrobanco), false});
        return scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
    }
    static void banco(nvx::receivables::TFrmRemessaBoletos& f, const char* codigo)
    {
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QLatin1String(codigo)));
    }
    // The document numbers of a list.
    static QStringList documentos(nvx::db::DataSet& ds)
    {
        QStringList l;
        for (ds.first(); !ds.eof(); ds.next())
            l << ds[QStringLiteral("NDOCTO")].asString().trimmed();
        ds.first();
        return l;
    }
    QString marcas() { return linhas(QStringLiteral("select nped, baixa, rem_banco from movfin order by nreg")); }
    QString remessa() const { return pasta_.filePath(QStringLiteral("HSBC.REM")); }
    // The facade writing its file, then the list: its printer with two copies and the
    // preview saved as a PDF whose text is answered.
    QString grava(ScopedUi& ui, QPushButton* arquivo)
    {
        ui.onModal([this](QDialog& d) {
            drv::setText(d, QStringLiteral("NomeArq"), remessa());
            drv::click(d, QStringLiteral("BtnOK"));
            return -1;
        });
        ui.answerPrinter(QStringLiteral("PDF"), 2);
        const QString pdf = pasta_.filePath(QStringLiteral("lista.pdf"));
        ui.onModal([&](QDialog& d) {
            ui.answerFile(pdf);
            static_cast<core::TFrmPreview&>(d).pdfClick();
            return int(ui::mrCancel);
        });
        arquivo->click();
        return nvx::testing::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .simplified();
    }

    QDate hoje_;
    qint64 cem_ = 0, cinquenta_ = 0, antigo_ = 0;
};

// "Remessa de Boletos impressos p/ Banco": the period shown, the bank asked for, the
// period's boletos to send (not the due, sent or earlier ones) counted and summed,
// 341-175 leaving out a bank number of carteira 109, the file written by the facade
// marking them, the list with the file line.
TEST_P(RemessaImpressosTest, RemessaDoPeriodo)
{
    ScopedUi ui;
    TFrmRemessa f;
    f.show();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(f.DtInicio->text() + QLatin1Char(' ') + f.DtFim->text(),
              hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                  + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    drv::setText(f, QStringLiteral("DtInicio"), hoje_.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    drv::setText(f, QStringLiteral("DtFim"), hoje_.toString(QStringLiteral("dd/MM/yyyy")));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione o Banco/Carteira"));
    banco(f, "104");
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Não há boletos emitidos para este banco, neste período"));
    banco(f, "341-175");
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(documentos(core::DM->AxBol), QStringList{QStringLiteral("0000001701")});
    banco(f, "399");
    EXPECT_EQ(f.LblSetBol->text() + QLatin1Char(' ') + f.Conta->text(), QStringLiteral("HSBC Conta: 123456"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(documentos(core::DM->AxBol), (QStringList{QStringLiteral("0000001201"), QStringLiteral("0000001301")}));
    EXPECT_EQ(f.Qtde->text() + QLatin1Char('|') + f.Valor->text(), QStringLiteral("Boletos:   2|Valor Total:   150,00"));
    const QString antes = marcas();
    const QString lista = grava(ui, f.BtnOK);
    EXPECT_TRUE(QFile::exists(remessa())) << ui.texts().join('|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=? AND NREG IN (?, ?)"), {true, cem_, cinquenta_}), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=?"), {true}), 3);
    EXPECT_NE(marcas(), antes);
    for (const QString& trecho :
         QStringList{QStringLiteral("Arquivo Remessa - 399 HSBC - Período: %1 a %2")
              .arg(hoje_.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")), hoje_.toString(QStringLiteral("dd/MM/yyyy"))),
          QStringLiteral("HSBC.REM - Arquivo: 7"), QStringLiteral("JOSE SOUZA")})
        EXPECT_TRUE(lista.contains(trecho)) << trecho.toStdString() << "\n" << lista.toStdString();
}

// "Boleto Bancário": every boleto of the bank still to send when no criterion is
// given (the earlier one too); an invoice "12A" refused and the customer taken; the
// marks of 100,00 and 50,00, "&Todos" and "&Desmarca"; the hand-over of the marked
// rows alone; closing leaving every BAIXA as it was.
TEST_P(RemessaImpressosTest, RemessaAvulsaMarcadas)
{
    ScopedUi ui;
    const QString antes = marcas();
    {
        TFrmRemAvulsa f;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Boleto Bancário"));
        banco(f, "399");
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(documentos(f.Lista->Lista),
                  (QStringList{QStringLiteral("0000001201"), QStringLiteral("0000001301"), QStringLiteral("0000001401")}));
        drv::setText(f, QStringLiteral("EdtNF"), QStringLiteral("12A"));
        drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("000200"));
        EXPECT_EQ(f.LblCF->text(), QStringLiteral("MARIA LIMA"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui.lastText(), u8("Número de nota Inválido"));
        EXPECT_EQ(documentos(f.Lista->Lista), QStringList{QStringLiteral("0000001401")});
        drv::setText(f, QStringLiteral("EdtNF"), QString());
        drv::setText(f, QStringLiteral("EdtPed"), QStringLiteral("5004")); // due: not offered
        ui.clearMessages();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(ui.lastText(), u8("Não há boletos que precisam ser reenviados para este banco, com estes critérios"));
        drv::setText(f, QStringLiteral("EdtPed"), QString());
        drv::setText(f, QStringLiteral("DBCF"), QStringLiteral("000100"));
        drv::click(f, QStringLiteral("BtnFiltrar"));
        ASSERT_EQ(documentos(f.Lista->Lista), (QStringList{QStringLiteral("0000001201"), QStringLiteral("0000001301")}));
        // Nothing marked: neither the file nor the list.
        drv::click(f, QStringLiteral("BtnOK"));
        drv::click(f, QStringLiteral("BtnVis"));
        EXPECT_FALSE(core::DM->AxBol.active() && !core::DM->AxBol.isEmpty());
        f.Lista->alternaTodos();
        EXPECT_EQ(f.BtnTodos->text(), QStringLiteral("&Desmarca"));
        EXPECT_EQ(f.LblQtde->text() + QLatin1Char('|') + f.LblValor->text(), QStringLiteral("Qtde: 2|Total: 150,00"));
        f.Lista->alternaTodos();
        EXPECT_EQ(f.LblQtde->text() + QLatin1Char('|') + f.LblValor->text(), QStringLiteral("Qtde: 0|Total: 0,00"));
        f.Lista->Lista.first();
        f.Lista->alterna();
        EXPECT_EQ(f.LblQtde->text() + QLatin1Char('|') + f.LblValor->text(), QStringLiteral("Qtde: 1|Total: 100,00"));
        EXPECT_EQ(marcas(), antes);
        const QString lista = grava(ui, f.BtnOK);
        EXPECT_EQ(documentos(core::DM->AxBol), QStringList{QStringLiteral("0000001201")});
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=?"), {true}), 2);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE REM_BANCO=? AND NREG=?"), {true, cem_}), 1);
        for (const QString& trecho : QStringList{QStringLiteral("Arquivo Remessa Avulsa - 399 HSBC"), QStringLiteral("HSBC.REM - Arquivo: 7")})
            EXPECT_TRUE(lista.contains(trecho)) << trecho.toStdString() << "\n" << lista.toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE BAIXA<>'N'")), 0);
}

// The main window's commands open the loose and printed-boleto screens, "&Avulsos"
// and "&Baixa/Pagos" in their modes.
TEST_P(RemessaImpressosTest, ComandosAbremAsTelas)
{
    core::registraComandosTelas();
    nvx::receivables::registraTelas();
    ScopedUi ui;
    QStringList abertas;
    for (int i = 0; i < 4; ++i)
        ui.onModal([&](QDialog& d) {
            abertas << d.windowTitle();
            return int(ui::mrCancel);
        });
    for (const char* comando : {"MnuRemBolAvClick", "MnuBxCobrClick", "MnuRemessaClick", "MnuRemAvulsaClick"})
        core::executaComando(QLatin1String(comando));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("Remessa de boletos avulsos"), u8("Baixa de cobrança avulsa"),
                                    QStringLiteral("Remessa de Boletos impressos p/ Banco"), u8("Boleto Bancário")}));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RemessaImpressosTest);
