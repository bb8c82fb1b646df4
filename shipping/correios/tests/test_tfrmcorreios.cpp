// "Contrato Correios" driven offscreen on both engines: the contract saved with its
// password sealed, the services of the contract, and the card and service list asked
// of the SIGEP stand-in.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "shipping/correios/tests/sigepteste.h"
#include "shipping/correios/tfrmcorreios.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace drv = nvx::testing;
using nvx::correios::TFrmCorreios;
using nvx::testing::ServidorLocal;
using nvx::u8;

// Drives the contract screen through its controls and checks the database, the messages and the
// requests it sends. Configura loads a branch, so contract rows a test needs are inserted before
// that call. The form writes to CORREIOS and SERV_CORREIOS, and the tests read those tables back
// with SQL and not through the form. Dialogs go to a scripted user interface, which records the
// texts and gives the queued answers. The password is followed all the way: sealed in the table,
// absent from the field and the messages, and in plain form only in the contract data and the
// request.
class TFrmCorreiosTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Done before any test seals or opens a password.
        nvx::correios::teste::criaChave(chave_);
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, CGC, RAZSOCIAL, ESTADO, CODMUN) "
                            "VALUES ('001', '12.345.678/0001-90', 'LIVRARIA', 'SP', 3509502)"));
        // These three carriers are what the service combo box offers, hence the count of 3
        // expected in the services test.
        exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('PAC', 'CORREIOS PAC'), "
                            "('SEDEX', 'CORREIOS SEDEX'), ('MODIC', 'REGISTRO MODICO')"));
    }
    QString senha() { return scalar(QStringLiteral("select senha from correios")).toString(); }
    // A member and not a local of SetUp, because QTemporaryDir deletes its folder when destroyed
    // and the key is needed until the test ends.
    QTemporaryDir chave_;
};

TEST_P(TFrmCorreiosTest, ContratoGravadoComSenhaSeladaERecusas)
{
    drv::ScopedUi ui;
    TFrmCorreios f;
    // The branch has no CORREIOS row yet: the company's CNPJ is shown, but the contract is blank
    // and the services dataset stays closed.
    f.Configura(QStringLiteral("001"));
    EXPECT_EQ(f.EdCNPJ->text(), QStringLiteral("12.345.678/0001-90"));
    EXPECT_TRUE(f.edContrato->text().isEmpty());
    EXPECT_FALSE(dm_->Serv_Correios.active());
    EXPECT_FALSE(f.temContrato());
    EXPECT_EQ(f.edSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.NroDiretoria(QStringLiteral("SP")), QStringLiteral("74"));

    drv::setText(f, QStringLiteral("edContrato"), QStringLiteral("9912345678"));
    drv::setText(f, QStringLiteral("edCartao"), QStringLiteral("0067599079"));
    drv::setText(f, QStringLiteral("edUsuario"), QStringLiteral("sigep"));
    drv::setText(f, QStringLiteral("edSenha"), QStringLiteral("s3nh@"));
    drv::setText(f, QStringLiteral("EdModico"), QStringLiteral("rm000001006br"));
    // A fraction is refused before anything is written, so the table is still empty although all
    // the other fields were filled in.
    drv::setText(f, QStringLiteral("EdQtModico"), QStringLiteral("1,5"));
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(ui.lastText(), u8("Digite um número inteiro em Qt Restante."));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from correios")), 0);

    drv::setText(f, QStringLiteral("EdQtModico"), QStringLiteral("250"));
    drv::click(f, QStringLiteral("BtnGravar"));
    // The one text is the earlier refusal; a successful save shows no message.
    EXPECT_EQ(ui.texts().size(), 1u);
    EXPECT_TRUE(senha().startsWith(QStringLiteral("nvs1:")));
    // Typed in lower case above, stored in upper case.
    EXPECT_EQ(scalar(QStringLiteral("select modico from correios")).toString(), QStringLiteral("RM000001006BR"));
    EXPECT_TRUE(f.temContrato());
    // The field comes back empty, saying a password is stored; the requests still get it.
    EXPECT_TRUE(f.edSenha->text().isEmpty());
    EXPECT_EQ(f.edSenha->placeholderText(), QStringLiteral("(gravada)"));
    EXPECT_EQ(f.Contrato().senha, QStringLiteral("s3nh@"));

    // Saved again without typing: the password stays.
    const QString selada = senha();
    drv::setText(f, QStringLiteral("edCartao"), QStringLiteral("0067599080"));
    drv::click(f, QStringLiteral("BtnGravar"));
    EXPECT_EQ(senha(), selada);
    EXPECT_EQ(scalar(QStringLiteral("select cartao from correios")).toString(), QStringLiteral("0067599080"));
    // Goes through every message recorded in the test, so neither the refusal nor the saves may
    // show the password.
    for (const auto& m : ui.messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("s3nh@")));
}

TEST_P(TFrmCorreiosTest, ServicosDoContrato)
{
    exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO) VALUES ('001', 'C1')"));
    drv::ScopedUi ui;
    TFrmCorreios f;
    f.Configura(QStringLiteral("001"));
    // With a contract present the services dataset is open, even though it has no rows yet.
    ASSERT_TRUE(dm_->Serv_Correios.active());

    // "Excluir" on an empty list asks nothing.
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_TRUE(ui.messages().empty());

    drv::click(f, QStringLiteral("BtnIncluir"));
    // Page 1 is the entry form and page 0 the list; going back to 0 after "BtnOK" shows that the
    // entry was accepted.
    EXPECT_EQ(f.PaginasServicos->currentIndex(), 1);
    EXPECT_EQ(f.LblTituloServico->text(), u8("Serviços - Inclusão"));
    EXPECT_EQ(f.CbServico->count(), 3);
    // Chosen by the carrier code stored with the item, not by the name on display.
    f.CbServico->setCurrentIndex(f.CbServico->findData(QStringLiteral("PAC")));
    drv::setText(f, QStringLiteral("EdID"), QStringLiteral("124884"));
    drv::setText(f, QStringLiteral("EdCodigo"), QStringLiteral("04669"));
    drv::setText(f, QStringLiteral("EdDescricao"), QStringLiteral("PAC CONTRATO"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.PaginasServicos->currentIndex(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select id from serv_correios where contrato = 'C1' and servico = 'PAC'")).toString(),
              QStringLiteral("124884"));

    // The same carrier twice is refused; "Voltar" leaves the list as it was.
    drv::click(f, QStringLiteral("BtnIncluir"));
    f.CbServico->setCurrentIndex(f.CbServico->findData(QStringLiteral("PAC")));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Serviço já cadastrado neste contrato."));
    drv::click(f, QStringLiteral("BtnVoltar"));
    EXPECT_EQ(f.PaginasServicos->currentIndex(), 0);

    drv::click(f, QStringLiteral("BtnAlterar"));
    EXPECT_EQ(f.LblTituloServico->text(), u8("Serviços - Alteração"));
    EXPECT_EQ(f.EdID->text(), QStringLiteral("124884"));
    // The carrier itself is changed as well. The count of 1 below shows that the existing row was
    // altered and no second one inserted for SEDEX.
    f.CbServico->setCurrentIndex(f.CbServico->findData(QStringLiteral("SEDEX")));
    drv::setText(f, QStringLiteral("EdID"), QStringLiteral("124849"));
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from serv_correios")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select id from serv_correios where servico = 'SEDEX'")).toString(),
              QStringLiteral("124849"));

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled. "No" must leave the row in place.
    ui.answer(nvx::ui::No);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.messages().back().caption, u8("Serviços Utilizados"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Excluir este registro?"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from serv_correios")), 1);
    ui.answer(nvx::ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from serv_correios")), 0);
}

// The card and the contract's services asked of the stand-in from the page buttons.
TEST_P(TFrmCorreiosTest, ValidadeEListaDeServicos)
{
    QTemporaryDir rede, pasta, trabalho;
    ServidorLocal s;
    ASSERT_TRUE(nvx::correios::teste::iniciaSigep(s, rede, pasta));
    // The row is written directly and not through the form, so the password is sealed here as the
    // form would have done.
    exec(QStringLiteral("INSERT INTO CORREIOS (FILIAL, CONTRATO, CARTAO, USUARIO, SENHA) "
                        "VALUES ('001', 'C1', '0067', 'u', ?)"),
         {nvx::Segredo::protege(QStringLiteral("segredo"))});
    drv::ScopedUi ui;
    TFrmCorreios f;
    // Keeps the component's working files in a folder that goes away with the test; set before
    // Configura and before the first request.
    f.NvCEP1.setPastaTrabalho(trabalho.filePath(QStringLiteral("correios")));
    f.Configura(QStringLiteral("001"));
    f.PageControl1->setCurrentIndex(1);

    drv::click(f, QStringLiteral("BtnValidade"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Cartão de Postagem Normal"));
    drv::click(f, QStringLiteral("BtnLista"));
    // Compared as a whole, so the heading, the spacing, the order of the services and the missing
    // final line break all count.
    EXPECT_EQ(f.Memo1->toPlainText(), u8("Serviços disponíveis:\nID: 124884    Cod: 04669 Descr: PAC CONTRATO AG\n"
                                         "ID: 124849    Cod: 04162 Descr: SEDEX CONTRATO AG"));
    // The password went in the request, from its sealed form.
    QFile pedido(pasta.filePath(QStringLiteral("pedido-1.txt")));
    ASSERT_TRUE(pedido.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pedido.readAll().contains("segredo"));

    QFile modo(pasta.filePath(QStringLiteral("modo.txt")));
    ASSERT_TRUE(modo.open(QIODevice::WriteOnly));
    modo.write("falha");
    modo.close();
    drv::click(f, QStringLiteral("BtnValidade"));
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Ocorreu o seguinte erro ao consumir o WebService dos correios:")));
    // The failing request contained the password, so the error shown to the user is checked for
    // not repeating it; the same goes for the memo below.
    EXPECT_FALSE(ui.lastText().contains(QStringLiteral("segredo")));
    // An error is added under the list as a line.
    drv::click(f, QStringLiteral("BtnLista"));
    EXPECT_TRUE(f.Memo1->toPlainText().startsWith(u8("Serviços disponíveis:\n")));
    EXPECT_TRUE(f.Memo1->toPlainText().contains(QStringLiteral("Ocorreu o seguinte erro")));
    EXPECT_FALSE(f.Memo1->toPlainText().contains(QStringLiteral("segredo")));
}

NVX_INSTANTIATE_DB_TEST(TFrmCorreiosTest);
