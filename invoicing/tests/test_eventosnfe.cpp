// Changes to issued documents against the authority stand-in (which checks every
// request against its schema and signature): correction letters and cancellations
// with their files renamed to the event base names, their refusals and the texts
// refused before sending; the voiding of a range with its rows and the numbering
// moved forward only; the consult and the words of the status codes.
#include "emissaotest.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace nvx;
using nvx::testing::Ler;
using nvx::testing::ScopedUi;
using invoicing::TFrmNFE;

namespace {

class EventosNFeTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        // The event report of the installation, which the event prints render.
        QDir().mkpath(Pasta() + QStringLiteral("report"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NVX_PASTA_PROGRAMA "/Report/EVENTOS.fr3"),
                                Pasta() + QStringLiteral("report/EVENTOS.fr3")));
    }
    // A document numbered `nNF` authorised by the stand-in, with its invoice row of
    // order `nNF`; answers its file name (key + "-nfe.xml").
    QString Autorizada(int nNF, nfe::TdfModeloDF modelo = nfe::moNFe)
    {
        const QString xml = Documento(nNF, modelo);
        const QString tpnf = modelo == nfe::moNFe ? QStringLiteral("NE") : QStringLiteral("NC");
        EXPECT_TRUE(form_->EmitirNFe(tpnf, xml, QStringLiteral("8"))) << form_->MsgMotivo.toStdString();
        const QString nome = QFileInfo(xml).fileName();
        exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, xml, dtemissao) values (?,?,?,?,?)"),
             {nNF, nNF, tpnf, nome, QDate(2026, 3, 5)});
        return nome;
    }
    // Runs `f` and answers the message of what it raised (empty when nothing).
    template <class F> static QString Falha(F f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    QString MesAtual() const
    {
        return Notas() + QLatin1Char('/') + core::agoraServidor().date().toString(QStringLiteral("yyyyMM")) + QLatin1Char('/');
    }
    QString Regras(const QString& linha)
    {
        QFile f(Servidor() + QStringLiteral("regras.txt"));
        EXPECT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
        f.write((linha + QLatin1Char('\n')).toUtf8());
        return linha;
    }
};

// The print preview of an event, closed as the user would.
int FechaPrevia(QDialog&)
{
    return 0;
}

const QString kCorrecao = QStringLiteral("Correção do endereço de entrega: Rua das Flores, 100");

TEST_P(EventosNFeTest, CartaDeCorrecaoRegistradaRenomeadaERecusas)
{
    const QString nome = Autorizada(301);
    const QString chave = nome.left(44);
    {
        ScopedUi ui;
        ui.onModal(FechaPrevia);
        EXPECT_TRUE(form_->EvCartaCorrecao(nome, QStringLiteral("301"), QStringLiteral("3"), kCorrecao));
        EXPECT_TRUE(ui.texts().contains(QStringLiteral("Carta de correção registrada. Envie o email.")));
    }
    // The base name: key, two-digit sequence, "-CCE", in the current month's folder.
    const QByteArray evento = Ler(MesAtual() + chave + QStringLiteral("03-CCE.XML"));
    EXPECT_TRUE(evento.contains("<procEventoNFe")) << MesAtual().toStdString();
    EXPECT_TRUE(evento.contains("<nSeqEvento>3</nSeqEvento>"));
    EXPECT_TRUE(evento.contains("A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15"
                                " de dezembro de 1970"));
    EXPECT_FALSE(QFileInfo::exists(MesAtual() + QStringLiteral("110110") + chave + QStringLiteral("03-procEventoNFe.xml")));
    EXPECT_TRUE(QFileInfo::exists(MesAtual() + chave + QStringLiteral("03-CCE.PDF")))
        << form_->Memo->toPlainText().toStdString();

    // 136 (registered, not linked) is a success too; the authority's refusals and a
    // batch it did not process raise their texts and rename nothing.
    Regras(QStringLiteral("evento 302 136"));
    const QString n302 = Autorizada(302);
    {
        ScopedUi ui;
        ui.onModal(FechaPrevia);
        EXPECT_TRUE(form_->EvCartaCorrecao(n302, QString(), QStringLiteral("1"), kCorrecao));
        EXPECT_FALSE(Ler(MesAtual() + n302.left(44) + QStringLiteral("01-CCE.XML")).isEmpty());
    }
    const struct {
        int nNF;
        const char* regra;
        QString esperado;
    } recusas[] = {
        {303, "594",
         QStringLiteral("Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:594\r\nMotivo: Rejeicao: motivo 594")},
        {304, "L489",
         QStringLiteral("Ocorreram erros ao enviar a Carta de Correção:\r\nLote: 1\r\nAmbiente: 2\r\nOrgao: 35\r\n\r\n"
                        "Status: 489\r\nMotivo: Rejeicao: lote 489")},
    };
    for (const auto& r : recusas) {
        const QString n = Autorizada(r.nNF);
        Regras(QStringLiteral("evento %1 %2").arg(r.nNF).arg(QLatin1String(r.regra)));
        ScopedUi ui;
        EXPECT_EQ(Falha([&] { form_->EvCartaCorrecao(n, QString(), QStringLiteral("1"), kCorrecao); }), r.esperado);
        const QString chave = n.left(44);
        EXPECT_TRUE(QDir(MesAtual()).entryList({chave + QStringLiteral("*-CCE.*"), QStringLiteral("110110") + chave + QStringLiteral("*")}).isEmpty())
            << r.regra;
    }
    // The same letter again: the authority's duplicity answer is shown.
    {
        ScopedUi ui;
        EXPECT_TRUE(Falha([&] { form_->EvCartaCorrecao(nome, QString(), QStringLiteral("3"), kCorrecao); })
                        .contains(QStringLiteral("Código:573")));
    }

    // Texts and sequences the event schema refuses are not sent at all.
    const int antes = Pedidos();
    const struct {
        const char* seq;
        QString texto;
        QString esperado;
    } invalidos[] = {
        {"2", QStringLiteral("Curta demais."), QStringLiteral("Informe a correção com no mínimo 15 caracteres.")},
        {"2", QString(1001, QLatin1Char('x')), QStringLiteral("Informe a correção com no máximo 1000 caracteres.")},
        {"21", kCorrecao, QStringLiteral("A sequência da carta de correção deve estar entre 1 e 20.")},
        {"0", kCorrecao, QStringLiteral("A sequência da carta de correção deve estar entre 1 e 20.")},
    };
    for (const auto& c : invalidos)
        EXPECT_EQ(Falha([&] { form_->EvCartaCorrecao(nome, QString(), QLatin1String(c.seq), c.texto); }), c.esperado);
    // A document whose file is missing sends nothing either.
    EXPECT_TRUE(Falha([&] {
                    form_->EvCartaCorrecao(QStringLiteral("35260399999999000191550010000099991000099990-nfe.xml"), QString(),
                                           QStringLiteral("1"), kCorrecao);
                }).startsWith(QStringLiteral("Arquivo XML não encontrado")));
    EXPECT_EQ(Pedidos(), antes);
}

TEST_P(EventosNFeTest, CancelamentoDeNFeEDeNFCe)
{
    const QString motivo = QStringLiteral("Cancelamento por erro na digitação do pedido");
    const QString nome = Autorizada(401);
    const QString chave = nome.left(44);
    {
        ScopedUi ui;
        ui.onModal(FechaPrevia);
        EXPECT_TRUE(form_->EvCancelaNFe(401, nome, QStringLiteral("401"), motivo));
        EXPECT_TRUE(ui.texts().contains(QStringLiteral("Nota Fiscal cancelada com sucesso!")));
    }
    // In the month folder of the document's issue.
    EXPECT_TRUE(Ler(MesDocumentos() + QLatin1Char('/') + chave + QStringLiteral("-Canc.XML")).contains("<tpEvento>110111"));
    EXPECT_TRUE(QFileInfo::exists(MesDocumentos() + QLatin1Char('/') + chave + QStringLiteral("-Canc.PDF")));
    // A second cancellation of the same document: the authority's duplicity, shown.
    {
        ScopedUi ui;
        EXPECT_EQ(Falha([&] { form_->EvCancelaNFe(401, nome, QString(), motivo); }),
                  QStringLiteral("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo:573\r\nMotivo: "
                                 "Rejeicao: Duplicidade de Evento"));
    }
    // 155 (out of time) is not a success here.
    const QString n402 = Autorizada(402);
    Regras(QStringLiteral("evento 402 155"));
    {
        ScopedUi ui;
        EXPECT_TRUE(Falha([&] { form_->EvCancelaNFe(402, n402, QString(), motivo); })
                        .startsWith(QStringLiteral("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo:155")));
        EXPECT_FALSE(QFileInfo::exists(MesDocumentos() + QLatin1Char('/') + n402.left(44) + QStringLiteral("-Canc.XML")));
    }
    // A justification the schema refuses is not sent.
    const int antes = Pedidos();
    EXPECT_EQ(Falha([&] { form_->EvCancelaNFe(402, n402, QString(), QStringLiteral("curto")); }),
              QStringLiteral("Informe o motivo do cancelamento com no mínimo 15 caracteres."));
    EXPECT_EQ(Falha([&] { form_->EvCancelaNFe(402, n402, QString(), QString(256, QLatin1Char('m'))); }),
              QStringLiteral("Informe o motivo do cancelamento com no máximo 255 caracteres."));
    EXPECT_EQ(Pedidos(), antes);

    // An NFC-e: the 48-column cancellation receipt on the receipt printer.
    QTemporaryDir d;
    const QString porta = d.path() + QStringLiteral("/cupom.prn");
    core::principal().vImpPed = QStringLiteral("FILE:") + porta;
    core::principal().vMiniImpPed = QStringLiteral("Epson");
    const QString nfce = Autorizada(403, nfe::moNFCe);
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->EvCancelaNFe(403, nfce, QString(), motivo));
    }
    EXPECT_TRUE(QFileInfo::exists(MesDocumentos() + QLatin1Char('/') + nfce.left(44) + QStringLiteral("-Canc.XML")));
    const QByteArray cupom = Ler(porta);
    EXPECT_TRUE(cupom.contains("CANCELAMENTO DE NFCE # 403")) << cupom.toStdString();
    EXPECT_TRUE(cupom.contains(nfce.left(44).toLatin1()));
    EXPECT_TRUE(cupom.contains("Pedido: 403"));
}

TEST_P(EventosNFeTest, InutilizacaoGravaAsLinhasEAvancaANumeracao)
{
    const QString cnpj = Autorizada(501).mid(6, 14);
    const QString motivo = QStringLiteral("Numeração pulada por falha do sistema");
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 9, ?)"), {false});
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NC', '1', 30, ?)"), {false});
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->InutilizarNFe(cnpj, motivo, QStringLiteral("1"), 26, 55, 10, 12));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Numeração inutilizada com sucesso!"));
    }
    EXPECT_EQ(Pedidos("inutNFe"), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfinutil where filial='001' and serie='1' and nf between 10 and 12"
                                   " and status='I' and es='S' and tipo='X' and cliforn='001' and dtemissao is not null")),
              3);
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 12);
    // An NFC-e range below the series' number: voided, the number never moved back.
    {
        ScopedUi ui;
        EXPECT_TRUE(form_->InutilizarNFe(cnpj, motivo, QStringLiteral("1"), 26, 65, 20, 21));
    }
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NC' and serie='1'")), 30);

    // Refusals: the authority's, and ranges or series refused before any call.
    Regras(QStringLiteral("inut 40 241"));
    const struct {
        const char* serie;
        int inicio, fim;
        QString esperado;
        bool chamada;
    } casos[] = {
        {"1", 40, 41,
         QStringLiteral("Erro na inutilização da(s) nota(s).\rRejeição: 241\rMotivo: Rejeicao: Um numero da faixa ja foi"
                        " utilizado"),
         true},
        {"1", 12, 11, QStringLiteral("Faixa de numeração inválida para a inutilização: 12 a 11"), false},
        {"1", 0, 3, QStringLiteral("Faixa de numeração inválida para a inutilização: 0 a 3"), false},
        {"A", 50, 51, QStringLiteral("Série inválida para a inutilização: A"), false},
    };
    for (const auto& c : casos) {
        const int antes = Pedidos();
        ScopedUi ui;
        EXPECT_FALSE(form_->InutilizarNFe(cnpj, motivo, QLatin1String(c.serie), 26, 55, c.inicio, c.fim));
        EXPECT_EQ(ui.lastText(), c.esperado);
        EXPECT_EQ(Pedidos() - antes, c.chamada ? 1 : 0);
    }
    // The authority out of reach: the reason of the failure, nothing written.
    Regras(QStringLiteral("inut 60 500"));
    {
        ScopedUi ui;
        EXPECT_FALSE(form_->InutilizarNFe(cnpj, motivo, QStringLiteral("1"), 26, 55, 60, 60));
        EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Erro na inutilização da(s) nota(s).\rRejeição: ")));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfinutil")), 5);
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 12);
}

TEST_P(EventosNFeTest, ConsultaPorRotinaEDocumentoAntigo)
{
    const QString autorizada = Autorizada(601);
    const QDate emissao(2026, 3, 5);
    // A document the authority never received: written, not sent.
    const QString nunca = QFileInfo(Documento(602)).fileName();
    const QString denegada = Autorizada(603);
    Regras(QStringLiteral("consulta 603 110"));
    const QString n604 = QFileInfo(Documento(604)).fileName();
    Regras(QStringLiteral("consulta 604 656"));
    const QString n605 = QFileInfo(Documento(605)).fileName();
    Regras(QStringLiteral("consulta 605 999"));
    const QString antiga = QFileInfo(Documento(606)).fileName();
    Regras(QStringLiteral("consulta 606 526"));

    const struct {
        QString xml;
        const char* rotina;
        ui::Button resposta;
        QString esperado;
    } casos[] = {
        // Consulted whatever the age: this one was issued months ago.
        {autorizada, "Status", ui::NoButton, QStringLiteral("Autorizada")},
        {nunca, "Inutilizar", ui::NoButton, QStringLiteral("Inexistente")},
        {n604, "Emitir", ui::NoButton, QStringLiteral("Consumido Indevido. Aguarde 1 hora e tente novamente")},
        {n605, "Status", ui::NoButton, QStringLiteral("Erro - 999 Situacao 999")},
        // Too old for the authority: the user is told to check at the SEFAZ and decides.
        {antiga, "Consulta", ui::NoButton, QStringLiteral("Status não consultado")},
        {antiga, "Status", ui::Yes, QStringLiteral("Autorizada")},
        {antiga, "Denegar", ui::Yes, QStringLiteral("Denegada")},
        {antiga, "Inutilizar", ui::Yes, QStringLiteral("Inexistente")},
        {antiga, "Emitir", ui::No, QStringLiteral("Não verificada")},
        {QString(), "Status", ui::NoButton, QStringLiteral("Erro - NFe não carregada")},
        {QStringLiteral("35260399999999000191550010000099991000099990-nfe.xml"), "Status", ui::NoButton,
         QStringLiteral("Erro - NFe não carregada")},
    };
    for (const auto& c : casos) {
        ScopedUi ui;
        if (c.resposta != ui::NoButton)
            ui.answer(c.resposta);
        EXPECT_EQ(form_->ConsultarNFe(emissao, c.xml, QLatin1String(c.rotina), QStringLiteral("NE")), c.esperado)
            << c.xml.toStdString() << " " << c.rotina;
    }
    // Denied and cancelled as the authority answers them now.
    {
        ScopedUi ui;
        ui.onModal(FechaPrevia);
        EXPECT_EQ(form_->ConsultarNFe(emissao, denegada, QStringLiteral("Status"), QStringLiteral("NE")),
                  QStringLiteral("Denegada"));
        EXPECT_TRUE(form_->EvCancelaNFe(601, autorizada, QString(), QStringLiteral("Cancelamento por erro de digitação")));
        EXPECT_EQ(form_->ConsultarNFe(emissao, autorizada, QStringLiteral("Status"), QStringLiteral("NE")),
                  QStringLiteral("Cancelada"));
    }
    // The authority out of reach: an error answer, never a status.
    Regras(QStringLiteral("consulta 601 500"));
    ScopedUi ui;
    EXPECT_TRUE(form_->ConsultarNFe(emissao, autorizada, QStringLiteral("Status"), QStringLiteral("NE"))
                    .startsWith(QStringLiteral("Erro")));
}

// The words of the status codes: only 217 means the document does not exist;
// anything the table does not know is an error answer.
TEST(StatusNFe, PalavraDeCadaCodigo)
{
    const struct {
        int codigo;
        const char* palavra;
    } casos[] = {
        {100, "Autorizada"},  {150, "Autorizada"},  {101, "Cancelada"},   {151, "Cancelada"},   {218, "Cancelada"},
        {420, "Cancelada"},   {135, "Cancelada"},   {155, "Cancelada"},   {102, "Inutilizada"}, {206, "Inutilizada"},
        {256, "Inutilizada"}, {563, "Inutilizada"}, {110, "Denegada"},    {205, "Denegada"},    {301, "Denegada"},
        {302, "Denegada"},    {303, "Denegada"},    {217, "Inexistente"},
        {656, "Consumido Indevido. Aguarde 1 hora e tente novamente"},
        {108, "Erro - 108 motivo"},  {204, "Erro - 204 motivo"}, {999, "Erro - 999 motivo"}, {0, "Erro - 0 motivo"},
        {526, "Erro - 526 motivo"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFrmNFE::AchaStatusNfe(c.codigo, QStringLiteral("motivo")), QString::fromUtf8(c.palavra)) << c.codigo;
}

NVX_INSTANTIATE_DB_TEST(EventosNFeTest);

} // namespace
