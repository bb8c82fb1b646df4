// The loose remittance screen driven offscreen on both engines, in both modes: the
// search by order or by the beginning of a name, the picker with its duplicate
// message and "Inclui &Todos", removal; bank 001's file with the instalment taken as
// it is and its stamps as one step; the agency's write-off file with paid "04",
// cancelled "03" and open ones left out, and the question that takes them out of
// collection; another workstation's change and a file that cannot take its name
// leaving no file and no stamp.
#include "boleto/legacy/tests/verificadorlayout.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/pagadorboleto.h"
#include "receivables/tests/pastaprograma.h"
#include "receivables/tfrmaxrem.h"
#include "receivables/tfrmrembolcredav.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using nvx::u8;
using nvx::receivables::TFrmAxRem;
using nvx::receivables::TFrmRemBolCredAv;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;
namespace core = nvx::core;
namespace ui = nvx::ui;

namespace {

class RemBolCredAvTest : public nvx::receivables::testes::TestePastaPrograma {
protected:
    void SetUp() override
    {
        TestePastaPrograma::SetUp();
        empresaNorte();
        exec(QStringLiteral("INSERT INTO CONFIGBOL (CODIGO, FILIAL, NOME, AGENCIA, CONTA, CONVENIO, CARTEIRA, VARIACAO, "
                            "DIASPROT, JUROS) VALUES ('001', '001', 'BANCO DO BRASIL', '1234', '123456', '1234567', '17', "
                            "'19', 10, 0.033), ('001-18', '001', 'BB 18', '1234', '123456', '1234567', '18', '19', 0, 0)"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, CIDADE, ESTADO, "
                            "CEP) VALUES ('000100', 'C', 'SILVA ANA', '', 'F', '52998224725', 'RUA A', '10', "
                            "'RIO DE JANEIRO', 'RJ', '20000000'), ('000200', 'C', 'ANA SILVA', 'ANA SILVA ME', 'F', "
                            "'52998224725', 'RUA B', '2', 'NITEROI', 'RJ', '24000000')"));
        hoje_ = core::agoraServidor().date();
        // Order 1234: instalments 3 and 4 open; 1235 of the other customer; then one
        // with a document number and one in collection, never offered for the bank.
        p3_ = parcela("000100", 1234, "3", 100, "N", false);
        p4_ = parcela("000100", 1234, "4", 50, "N", false);
        outro_ = parcela("000200", 1235, "1", 70, "N", false);
        parcela("000100", 1236, "1", 70, "N", false, "NDOCTO='0000123601'");
        parcela("000100", 1237, "1", 70, "N", true);
        // In collection: order 500 with one paid, one cancelled and one open; order 501
        // only open.
        pago_ = parcela("000100", 500, "1", 30, "S", true);
        cancelado_ = parcela("000100", 500, "2", 20, "E", true);
        aberto_ = parcela("000100", 500, "3", 10, "N", true);
        parcela("000100", 501, "1", 40, "N", true);
    }
    qint64 parcela(const char* cliente, int nped, const char* compl_, double valor, const char* baixa, bool cobranca,
                   const char* extra = "")
    {
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, NPED, COMPL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DT_DOCTO, "
                            "COBRANCA) VALUES ('C', ?, '001', ?, ?, 'BR', ?, 'C', ?, ?, ?, ?)"),
             {u8(cliente), nped, u8(compl_), u8(baixa), valor, hoje_.addDays(20), hoje_.addDays(-10), cobranca});
        const qint64 nreg = scalar(QStringLiteral("SELECT MAX(NREG) FROM MOVFIN")).toLongLong();
        if (QLatin1String(baixa) != QLatin1String("N"))
            exec(QStringLiteral("UPDATE MOVFIN SET DTBAIXA=DTPGTO WHERE NREG=?"), {nreg});
        if (*extra)
            exec(QStringLiteral("UPDATE MOVFIN SET %1 WHERE NREG=?").arg(u8(extra)), {nreg});
        return nreg;
    }
    // A search whose picker `escolhe` drives.
    static void busca(TFrmRemBolCredAv& f, ScopedUi& ui, const char* campo, const char* valor,
                      const std::function<void(TFrmAxRem&)>& escolhe)
    {
        ui.onModal([escolhe](QDialog& d) {
            escolhe(static_cast<TFrmAxRem&>(d));
            return -1;
        });
        drv::setText(f, QLatin1String(campo), QLatin1String(valor));
        drv::click(f, QStringLiteral("BtnFiltrar"));
    }
    static QStringList lista(TFrmRemBolCredAv& f)
    {
        QStringList l;
        for (f.CDMv.first(); !f.CDMv.eof(); f.CDMv.next())
            l << f.CDMv[QStringLiteral("NPED")].asString() + QLatin1Char('/') + f.CDMv[QStringLiteral("COMPL")].asString();
        f.CDMv.first();
        return l;
    }
    QString movfin() { return linhas(QStringLiteral("select nreg, ndocto, banco, conta, cobranca from movfin order by nreg")); }
    QString arquivo() const { return pasta_.filePath(QStringLiteral("AVULSO.TXT")); }
    QByteArray conteudo() const
    {
        QFile f(arquivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool emCobranca(qint64 nreg)
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NREG=? AND COBRANCA=?"), {nreg, true}) == 1;
    }
    // The "Avulsos" screen with order 1234 picked.
    void abreAvulsos(TFrmRemBolCredAv& f, ScopedUi& ui)
    {
        f.show();
        busca(f, ui, "EdPed", "1234", [](TFrmAxRem& p) { p.BtnTodosClick(); });
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QStringLiteral("001")));
        f.NomeArq->setText(arquivo());
    }

    QDate hoje_;
    qint64 p3_ = 0, p4_ = 0, outro_ = 0, pago_ = 0, cancelado_ = 0, aberto_ = 0;
};

// "Avulsos": the captions, the picker taking one by double click and the duplicate
// refused with its message, "Inclui &Todos" skipping it silently, a name taken as
// the beginning of the customer's name, and removal after the question.
TEST_P(RemBolCredAvTest, AvulsosBuscaEPicker)
{
    ScopedUi ui;
    TFrmRemBolCredAv f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Remessa de boletos avulsos"));
    EXPECT_EQ(f.Paginas->currentIndex(), 0);
    EXPECT_EQ(f.BtnOK->text(), QStringLiteral("&Gravar"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Digite o nº do pedido ou nome para pesquisa"));
    busca(f, ui, "EdPed", "1234", [](TFrmAxRem& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Selecione as parcelas para enviar"));
        p.DBGridDblClick();
        EXPECT_TRUE(p.isVisible());
    });
    EXPECT_EQ(lista(f), QStringList{QStringLiteral("1234/3")});
    EXPECT_TRUE(f.EdPed->text().isEmpty());
    // The same order again: the one taken is refused by double click, the other
    // taken by "Inclui &Todos", the refused one skipped without a message.
    busca(f, ui, "EdPed", "1234", [&](TFrmAxRem& p) {
        p.DBGridDblClick();
        EXPECT_EQ(ui.lastText(), u8("Registro já incluido."));
        ui.clearMessages();
        p.BtnTodosClick();
    });
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(lista(f), (QStringList{QStringLiteral("1234/3"), QStringLiteral("1234/4")}));
    // SILVA: the customer whose name begins with it, not the one that contains it;
    // the orders in the list's order.
    busca(f, ui, "EdNome", "SILVA", [](TFrmAxRem& p) {
        EXPECT_EQ(p.DBGrid->model()->rowCount(), 2); // 1234/3 and 1234/4 again
        p.BtnTodosClick();
    });
    EXPECT_EQ(f.LbQuant->text() + QLatin1Char(' ') + f.Valor->text(), QStringLiteral("2 150,00"));
    drv::setText(f, QStringLiteral("EdNome"), QStringLiteral("ANA S"));
    ui.onModal([](QDialog& d) {
        static_cast<TFrmAxRem&>(d).BtnTodosClick();
        return -1;
    });
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(lista(f), (QStringList{QStringLiteral("1234/3"), QStringLiteral("1234/4"), QStringLiteral("1235/1")}));
    drv::setText(f, QStringLiteral("EdPed"), QStringLiteral("1236"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui.lastText(), u8("Não existem registros com estas informações."));
    // Removing the current row after Yes; No keeps it.
    f.CDMv.first();
    ui.answer(ui::No);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Deseja excluir o registro selecionado ?"));
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnExcluir"));
    EXPECT_EQ(lista(f), (QStringList{QStringLiteral("1234/4"), QStringLiteral("1235/1")}));
    EXPECT_EQ(f.LbQuant->text() + QLatin1Char(' ') + f.Valor->text(), QStringLiteral("2 120,00"));
}

// Bank 001 alone (not 001-18); the file with the instalment as it is in the document
// number, 39-63 blank, checked by the layout checker; the stamps with it.
TEST_P(RemBolCredAvTest, AvulsosArquivoDoBancoEMarcas)
{
    ScopedUi ui;
    TFrmRemBolCredAv f;
    abreAvulsos(f, ui);
    f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QStringLiteral("001-18")));
    const QString antes = movfin();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.lastText(), u8("Não existe rotina de remessa de boletos para este banco.\rEntre em contato com o suporte."));
    EXPECT_EQ(movfin(), antes);
    EXPECT_EQ(naPasta(), QStringList());
    f.DBSetBol->setCurrentIndex(f.DBSetBol->findText(QStringLiteral("001")));
    EXPECT_EQ(f.Carteira->text() + f.Variacao->text() + f.Conta->text(), QStringLiteral("1719Conta: 123456"));
    ui.clearMessages();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()); // no address notice in this remittance
    const QByteArray bytes = conteudo();
    EXPECT_EQ(verificador::problemas(bytes, "001", 2), QStringList());
    const QList<QByteArray> r = verificador::registros(bytes);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(verificador::campo(r[1], 111, 120), QByteArray("0000123403"));
    EXPECT_EQ(verificador::campo(r[2], 111, 120), QByteArray("0000123404"));
    EXPECT_EQ(verificador::campo(r[1], 39, 63), QByteArray(25, ' '));
    EXPECT_EQ(verificador::campo(r[1], 235, 271), QByteArray("SILVA ANA").leftJustified(37, ' '));
    EXPECT_EQ(naPasta(), QStringList{QStringLiteral("AVULSO.TXT")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT NDOCTO || ':' || BANCO || ':' || CONTA FROM MOVFIN WHERE NREG=?"), {p3_}).toString(),
              QStringLiteral("0000123403:001:123456"));
    EXPECT_EQ(f.CDMv[QStringLiteral("NDOCTO")].asString() + f.CDMv[QStringLiteral("BANCO")].asString(),
              QStringLiteral("0000123403001"));
}

// Failures of the step: an instalment sent by another workstation meanwhile, and a
// name the file cannot take (a folder of that name), each leaving no file and
// MOVFIN as it was.
TEST_P(RemBolCredAvTest, AvulsosFalhasNaoDeixamArquivoNemMarca)
{
    ScopedUi ui;
    {
        TFrmRemBolCredAv f;
        abreAvulsos(f, ui);
        exec(QStringLiteral("UPDATE MOVFIN SET NDOCTO='OUTRA' WHERE NREG=?"), {p4_});
        const QString antes = movfin();
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), u8("Uma das parcelas foi alterada em outra estação. Filtre novamente."));
        EXPECT_NE(f.modalResult(), ui::mrOk);
        EXPECT_EQ(movfin(), antes);
        EXPECT_EQ(naPasta(), QStringList());
        EXPECT_TRUE(f.BtnOK->isEnabled());
        exec(QStringLiteral("UPDATE MOVFIN SET NDOCTO=NULL WHERE NREG=?"), {p4_});
    }
    ui.clearMessages();
    ASSERT_TRUE(QDir(pasta_.path()).mkdir(QStringLiteral("AVULSO.TXT")));
    const QString antes = movfin();
    TFrmRemBolCredAv f;
    abreAvulsos(f, ui);
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_EQ(ui.texts().first(), u8("O arquivo %1 já existe. Substituir?").arg(arquivo()));
    EXPECT_NE(f.modalResult(), ui::mrOk);
    EXPECT_EQ(movfin(), antes);
    EXPECT_EQ(naPasta(), QStringList());
}

// "Baixa/Pagos": the orders with an instalment paid or cancelled in collection
// pre-filled with all their instalments in collection; the write-off file with "04"
// for the paid and "03" for the cancelled, the open one counted and left out and in
// collection; Yes takes the two written out of collection, No keeps every mark.
TEST_P(RemBolCredAvTest, BaixaPagosArquivoDeBaixa)
{
    for (const bool baixar : {false, true}) {
        SCOPED_TRACE(baixar ? "Sim" : "Não");
        QFile::remove(arquivo());
        ScopedUi ui;
        TFrmRemBolCredAv f;
        f.Operacao = 2;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Baixa de cobrança avulsa"));
        EXPECT_EQ(f.Paginas->currentIndex(), 1);
        EXPECT_EQ(lista(f), (QStringList{QStringLiteral("500/1"), QStringLiteral("500/2"), QStringLiteral("500/3")}));
        EXPECT_EQ(f.LbQuant->text() + QLatin1Char(' ') + f.Valor->text(), QStringLiteral("3 60,00"));
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione o padrão do arquivo antes de continuar"));
        f.PadraoArq->setCurrentIndex(0);
        f.NomeArqCobr->setText(arquivo());
        ui.answer(baixar ? ui::Yes : ui::No);
        drv::click(f, QStringLiteral("BtnOK"));
        EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.lastText().toStdString();
        EXPECT_EQ(ui.texts().mid(1), (QStringList{QStringLiteral("Arquivo gerado com sucesso. Baixar cobrança?"),
                                                  u8("1 parcelas em aberto ficaram fora do arquivo de baixa.")}));
        const QList<QByteArray> r = verificador::registros(conteudo());
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(r[0].size(), 796);
        EXPECT_EQ(verificador::campo(r[0], 85, 90), QByteArray("000000"));
        for (const QByteArray& l : r.mid(1))
            EXPECT_EQ(l.size(), 805);
        EXPECT_EQ(verificador::campo(r[1], 1, 66),
                  QByteArray("3000000002") + QByteArray("500").leftJustified(30, ' ') + "01"
                      + hoje_.addDays(20).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "00000000003000" + "04");
        EXPECT_EQ(verificador::campo(r[2], 41, 42) + verificador::campo(r[2], 65, 66), QByteArray("0203"));
        EXPECT_EQ(verificador::campo(r[3], 1, 55), QByteArray("9000000004000000000000000000000000002000000000000000002"));
        EXPECT_EQ(verificador::campo(r[3], 56, 805), QByteArray(750, ' '));
        EXPECT_EQ(emCobranca(pago_), !baixar);
        EXPECT_EQ(emCobranca(cancelado_), !baixar);
        EXPECT_TRUE(emCobranca(aberto_));
        if (baixar)
            break;
    }
}

// "Baixa/Pagos" searches the instalments in collection; a pattern other than
// "SENARC" writes nothing and asks nothing.
TEST_P(RemBolCredAvTest, BaixaPagosBuscaEPadrao)
{
    ScopedUi ui;
    TFrmRemBolCredAv f;
    f.Operacao = 2;
    f.show();
    busca(f, ui, "EdPed", "501", [](TFrmAxRem& p) {
        EXPECT_EQ(p.windowTitle(), u8("Selecione os boletos para baixar da cobrança"));
        p.BtnTodosClick();
    });
    EXPECT_EQ(lista(f).last(), QStringLiteral("501/1"));
    f.PadraoArq->addItem(QStringLiteral("GNN"));
    f.PadraoArq->setCurrentIndex(1);
    f.NomeArqCobr->setText(arquivo());
    const QString antes = movfin();
    drv::click(f, QStringLiteral("BtnOK"));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(naPasta(), QStringList());
    EXPECT_EQ(movfin(), antes);
}

// The payers of a long file, read in blocks: a customer of many instalments, its code
// in more than one block, is found once and not taken for a duplicate row.
TEST_P(RemBolCredAvTest, PagadoresDeMuitasParcelas)
{
    QStringList codigos;
    for (int i = 0; i < 1200; ++i)
        codigos << (i % 2 ? QStringLiteral("000100") : QStringLiteral("000200"));
    codigos << QStringLiteral("999999");
    const auto lidos = nvx::receivables::PagadorBoleto::leVarios(conn(), QStringLiteral("C"), codigos);
    ASSERT_EQ(lidos.size(), 2u);
    EXPECT_EQ(lidos.at(QStringLiteral("000100")).NOME, QStringLiteral("SILVA ANA"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RemBolCredAvTest);
