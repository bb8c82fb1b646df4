/*
 * Tests one NF-e screen in its several modes: cancellation, extemporaneous cancellation,
 * correction letter, voiding of a range and consultation. The fixture replaces the shared service
 * table with lambdas that answer from `status_` and `recusa_` and log calls in `rotinas_` and
 * `eventos_`, then puts the saved table back. A test posts a sale with its note, chooses the mode
 * with modo(), finds the note with busca(), fills in the text and clicks BtnOK. It then compares
 * the last message, the logged events and the rows in the database.
 */
#include "cancelamentotest.h"
#include "core/sistema/tdatahoraservidor.h"
#include "invoicing/cancellation/registrocancelamento.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using nvx::invoicing::TFrmConsultaNFe;
using nvx::testing::ScopedUi;

namespace {

// The key has 44 characters. vendaComNota() gives it to each note whatever its number, so tests
// tell notes apart by number or order, not by key.
const QString kChave = QStringLiteral("35260112345678000199550010000004561000004569");

// The NF-e screen over a sale of the company with its NF-e, the authority and the
// issuing service stood in: the consult answers what the test says and every event
// sent is recorded.
class ConsultaNFeTest : public CancelamentoTest {
protected:
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        // A copy of the whole table, taken before any entry is replaced. The table outlives the
        // fixture, so TearDown needs this copy to undo the changes.
        servicosAntes_ = nvx::invoicing::servicosNFeCancelamento();
        auto& s = nvx::invoicing::servicosNFeCancelamento();
        // The status is read at call time, so a test can change `status_` between clicks. Logging
        // the routine name lets a test count how often the authority was consulted.
        s.ConsultarNFe = [this](const QDate&, const QString&, const QString& rotina, const QString&) {
            rotinas_ << rotina;
            return status_;
        };
        // A refusal is an exception, thrown before the event is logged. So `eventos_` holds
        // accepted cancellations only, and a refused attempt leaves no trace in it.
        s.EvCancelaNFe = [this](int, const QString& xml, const QString&, const QString& motivo) {
            if (!recusa_.isEmpty())
                throw std::runtime_error(recusa_.toStdString());
            // The first 44 characters are the key; the cut drops the "-nfe.xml" ending that the
            // stored name carries.
            eventos_ << QStringLiteral("canc:") + xml.left(44) + QStringLiteral(":") + motivo;
            return true;
        };
        s.EvCartaCorrecao = [this](const QString&, const QString&, const QString& seq, const QString& texto) {
            eventos_ << QStringLiteral("cce:") + seq + QStringLiteral(":") + texto;
            return true;
        };
        s.InutilizarNFe = [this](const QString&, const QString&, const QString& serie, int, int modelo, int ini, int fim) {
            eventos_ << QStringLiteral("inut:%1:%2:%3-%4").arg(serie).arg(modelo).arg(ini).arg(fim);
            return true;
        };
        s.EmailCarta = [this](const QString& xml, const QString&, const QString& email, const QString&,
                              const QString& serie, const QString&, const QString&, const QDate&) {
            eventos_ << QStringLiteral("email:") + xml + QStringLiteral(":") + email + QStringLiteral(":") + serie;
            return true;
        };
        s.ImprimirSAT = [this](const QString&, const QString& op, const QString& canc) {
            eventos_ << QStringLiteral("sat:") + op + QStringLiteral(":") + QFileInfo(canc).fileName();
            return true;
        };
        // The NF-e folder points to a temporary directory, which is removed with the fixture. The
        // correction letter test places a file there by hand.
        exec(QStringLiteral("update empresa set estado='SP', cgc='12345678000199', dirnfe=?"), {pasta_.path()});
        exec(QStringLiteral("update cliforn set email='cli@exemplo.com.br' where codigo='C00001'"));
        // Series 1 is set up for NE and NC here and in `nvsat` below, as modo() selects series "1"
        // for whichever type is chosen.
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero) values ('001', 'NE', '1', 500),"
                            " ('001', 'NC', '1', 10)"));
        exec(QStringLiteral("insert into nvsat (filial, serie) values ('001', '1')"));
    }
    void TearDown() override
    {
        // The lambdas hold `this`, so they must leave the shared table before the fixture is
        // destroyed; otherwise a later call would reach a dead object.
        nvx::invoicing::servicosNFeCancelamento() = servicosAntes_;
        CancelamentoTest::TearDown();
    }
    // A sale posted with its note `nf` of type `tpnf` issued `horas` hours ago.
    int vendaComNota(int nf, const char* tpnf = "NE", qint64 segundos = 3600)
    {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("R$"));
        notaNoCabecalho(nf, tpnf);
        item("000001", 1, 10, 10);
        // Clears the payment rows first, so that the single payment of 10 added next matches the
        // one item, 1 at 10.
        exec(QStringLiteral("delete from axpgto"));
        pagamento("R$", 10);
        const int nped = posta("2");
        // The age is in seconds and is counted back from the server's clock: the default 3600
        // gives a note issued one hour ago.
        const QDateTime emissao = nvx::core::agoraServidor().addSecs(-segundos);
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, dhemissao, vlcontabil, xml) values (?, ?, '1', ?, 'S', '001', true, 'C00001',"
                            " 'CL', 0, ?, ?, 10, ?)"),
             {nped, nf, QString::fromLatin1(tpnf), emissao.date(), emissao, QString(kChave + QStringLiteral("-nfe.xml"))});
        return nped;
    }
    // The screen in the mode of `titulo`, type chosen and series "1".
    void modo(TFrmConsultaNFe& f, const QString& titulo, int tipo = 0)
    {
        // The title is what tells the modes apart, so it is set before FormShow() runs. The
        // handlers are called directly because the form is never shown, and because
        // setCurrentIndex() emits no signal when the index stays the same, as with type 0 already
        // selected. The series comes last, after the change of type has been handled.
        f.LbTitulo->setText(titulo);
        f.FormShow();
        f.cmbxTPNF->setCurrentIndex(tipo);
        f.cmbxTPNFChange();
        f.SerieNFe->setCurrentText(QStringLiteral("1"));
    }
    void busca(TFrmConsultaNFe& f, const QString& numero)
    {
        // For CE the tests pass the order number here, not the note number.
        f.NFe->setText(numero);
        f.BtnPesqNF->click();
    }

    nvx::invoicing::ServicosNFeCancelamento servicosAntes_;
    QTemporaryDir pasta_;
    // The authority's answer to a consult; a test changes it to play another outcome.
    QString status_ = QStringLiteral("Autorizada");
    // Empty means the cancellation event is accepted; otherwise this is the text of the refusal.
    QString recusa_;
    QStringList rotinas_, eventos_;
};

// The legal term of the company's state, in whole hours since the emission.
TEST_P(ConsultaNFeTest, TheLegalTermByState)
{
    struct Caso {
        const char* estado;
        int horas;
        bool cancela;
    };
    // The pairs sit on either side of each limit: SP accepts 24 hours and refuses 25, MT accepts 2
    // and refuses 3. RS and AL refuse 169, while PR still accepts 168.
    const Caso casos[] = {{"RS", 150, true}, {"RS", 169, false}, {"SP", 24, true}, {"SP", 25, false},
                          {"MT", 2, true},   {"MT", 3, false},   {"PR", 168, true}, {"AL", 169, false}};
    int nf = 400;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " " + std::to_string(c.horas));
        exec(QStringLiteral("update empresa set estado=?"), {QString::fromLatin1(c.estado)});
        // The extra minute shows that only whole hours count. For SP, 24 * 3600 + 60 = 86460
        // seconds is past 24 hours, yet still counts as 24 and is accepted.
        const int nped = vendaComNota(++nf, "NE", qint64(c.horas) * 3600 + 60);
        ScopedUi ui;
        TFrmConsultaNFe f;
        modo(f, QStringLiteral("Cancelamento"));
        busca(f, QString::number(nf));
        f.EdMotivo->setText(QStringLiteral("ERRO NA DIGITACAO DO PEDIDO"));
        // The log belongs to the fixture and lasts through the loop, so it is emptied before each
        // click to count this case alone.
        eventos_.clear();
        f.BtnOK->click();
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), c.cancela ? 1 : 0);
        EXPECT_EQ(eventos_.size(), c.cancela ? 1 : 0);
        if (!c.cancela)
            EXPECT_EQ(ui.lastText(), QStringLiteral("Data/Hora atual acima do Prazo permitido para %1\rEntre em contato"
                                                    " com seu Contador")
                                         .arg(QString::fromLatin1(c.estado)));
    }
    // The extemporaneous mode skips the term and says so in the audit row.
    exec(QStringLiteral("update empresa set estado='MT'"));
    // 100 hours is far beyond the 2 that MT accepts above, so only the mode can explain the
    // success.
    const int nped = vendaComNota(++nf, "NE", 100 * 3600);
    ScopedUi ui;
    TFrmConsultaNFe f;
    modo(f, QStringLiteral("Cancelamento Extemporâneo NFe"));
    busca(f, QString::number(nf));
    f.EdMotivo->setText(QStringLiteral("AUTORIZADO PELO CONTADOR"));
    f.BtnOK->click();
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from auditoria where nped=? and motivo like 'Cancelamento Extemporâneo NFe: %'",
                    {nped}),
              1);
}

// The authority's answers: already cancelled (no event, reversal, success), refused
// or unknown (nothing written), and the event accepted with the reversal failing,
// then repeated.
TEST_P(ConsultaNFeTest, TheAuthoritysAnswersDecideTheCancellation)
{
    const int nped = vendaComNota(456);
    ScopedUi ui;
    // Each attempt uses a new screen, so nothing carries over but the database and the fixture's
    // answers. The result tells whether the e-mail button was enabled, which the last attempt uses
    // as a sign of success.
    const auto tenta = [&](const QString& motivo) {
        TFrmConsultaNFe f;
        modo(f, QStringLiteral("Cancelamento"));
        busca(f, QStringLiteral("456"));
        f.EdMotivo->setText(motivo);
        f.BtnOK->click();
        return f.BtnEmail->isEnabled();
    };
    status_ = QStringLiteral("Denegada");
    tenta(QStringLiteral("DESISTENCIA DA COMPRA"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nota não cancelada: Denegada"));
    // Fourteen characters, one short of the minimum. The status is still "Denegada", but the
    // message is about the reason, so the length is checked before the authority's answer matters.
    tenta(QStringLiteral("12345678901234"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Informe um motivo de cancelamento com no mínimo 15 caracteres."));
    status_ = QStringLiteral("Autorizada");
    recusa_ = QStringLiteral("Rejeição 501: prazo de cancelamento superior ao previsto");
    tenta(QStringLiteral("DESISTENCIA DA COMPRA"));
    EXPECT_EQ(ui.lastText(), recusa_);
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
    // An order not yet cancelled may hold NULL in bx, and NULL <> '0' is not true in SQL; without
    // coalesce such a row would not be counted.
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and coalesce(bx,'')<>'0'", {nped}), 1);

    // Accepted by the authority, then the reversal fails: told so, nothing written.
    recusa_.clear();
    // With the table renamed away, the audit write fails after the authority has already accepted
    // the event. That is the gap between the two systems this step needs.
    exec(QStringLiteral("alter table auditoria rename to auditoria_fora"));
    tenta(QStringLiteral("DESISTENCIA DA COMPRA"));
    // Put back before any check, so that the later attempt finds the table whatever the
    // expectations report.
    exec(QStringLiteral("alter table auditoria_fora rename to auditoria"));
    // Drops the statements prepared on this connection, which may still refer to the table as it
    // was during the renaming.
    conn().flushPrepared();
    EXPECT_EQ(ui.lastText(), QStringLiteral("A nota foi cancelada na SEFAZ, mas o cancelamento no sistema não foi"
                                            " concluído: Auditoria. Repita o cancelamento para concluir."));
    // One event in all: the earlier refusal threw before it could be logged.
    EXPECT_EQ(eventos_, QStringList{QStringLiteral("canc:") + kChave + QStringLiteral(":DESISTENCIA DA COMPRA")});
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0);
    // The repeat finds it cancelled at the authority: no event, the reversal, success.
    status_ = QStringLiteral("Cancelada");
    EXPECT_TRUE(tenta(QStringLiteral("DESISTENCIA DA COMPRA")));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nota cancelada com sucesso!"));
    // Still the single event from the failed attempt, so the repeat sent nothing new.
    EXPECT_EQ(eventos_.size(), 1);
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and es='C'", {nped}), 1);
    // Five attempts but four consults: the one with the short reason stopped before asking the
    // authority.
    EXPECT_EQ(rotinas_.count(QStringLiteral("Status")), 4);
}

// The search: a refused note is found only by the consult; an unknown one, or no
// series, is told; CE cannot be voided or consulted.
TEST_P(ConsultaNFeTest, TheSearchByMode)
{
    vendaComNota(600);
    // Status 9 marks the note as not authorised. The cancellation and correction modes turn it
    // away, while the consultation mode below finds the same row.
    exec(QStringLiteral("update nfiscal set statusnf=9 where nf=600"));
    ScopedUi ui;
    for (const QString& titulo : {QStringLiteral("Cancelamento"), QStringLiteral("Carta de Correção")}) {
        TFrmConsultaNFe f;
        modo(f, titulo);
        busca(f, QStringLiteral("600"));
        EXPECT_FALSE(f.nota.achada);
        EXPECT_EQ(ui.lastText(), QStringLiteral("Nota Fiscal não autorizada"));
    }
    TFrmConsultaNFe c;
    modo(c, QStringLiteral("Consulta de NFe/NFCe"));
    busca(c, QStringLiteral("600"));
    EXPECT_TRUE(c.nota.achada);
    // Only the label is compared, because the order number after it depends on the posting.
    EXPECT_EQ(c.LblPedido->text().left(8), QStringLiteral("Pedido: "));
    c.BtnOK->click();
    EXPECT_EQ(c.vStatus, QStringLiteral("Autorizada"));
    busca(c, QStringLiteral("601"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nota Fiscal não encontrada."));
    // The failed search for 601 must also forget note 600, found before it. If the old note were
    // kept, this click would consult it instead of asking for a number.
    c.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Informe o número/chave da NFe/NFCe."));
    c.cmbxTPNF->setCurrentIndex(2);
    c.cmbxTPNFChange();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível Consultar Cupom Fiscal Eletrônico (CE)"));
    // The refused change of type leaves the screen on NE, not on the CE just chosen.
    EXPECT_EQ(c.vTpNF, QStringLiteral("NE"));
    TFrmConsultaNFe canc;
    modo(canc, QStringLiteral("Cancelamento"));
    // Clears the series that modo() selected, so it has to come after that call.
    canc.SerieNFe->setCurrentIndex(-1);
    busca(canc, QStringLiteral("600"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Selecione a série do documento!"));
}

// Voiding a range: the refusals before anything is sent, then the call.
TEST_P(ConsultaNFeTest, VoidingARange)
{
    ScopedUi ui;
    TFrmConsultaNFe f;
    modo(f, QStringLiteral("Inutilizar NFe/NFCe"));
    // Fills in the whole form on each call, so no field carries over from the previous attempt,
    // and returns the last message shown.
    const auto inutiliza = [&](const char* ini, const char* fim, const char* motivo = "NUMERACAO PULADA NO SISTEMA") {
        f.NFe->setText(QString::fromLatin1(ini));
        f.NFinal->setText(QString::fromLatin1(fim));
        f.EdMotivo->setText(QString::fromLatin1(motivo));
        f.BtnOK->click();
        return ui.lastText();
    };
    EXPECT_EQ(inutiliza("110", "100"), QStringLiteral("Informe um número válido de final da faixa desejada."));
    EXPECT_EQ(inutiliza("1x", "100"), QStringLiteral("Informe um número válido de Início da faixa desejada."));
    EXPECT_EQ(inutiliza("100", "110", "CURTO DEMAIS"),
              QStringLiteral("Informe o motivo da inutilização com no mínimo 15 caracteres."));
    // Note 105 lies inside 100 to 110 and shares the type and series, so one authorised note is
    // enough to block the whole range.
    exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) values"
                        " (9001, 105, '1', 'NE', '001', true, 0)"));
    EXPECT_EQ(inutiliza("100", "110"), QStringLiteral("Existem notas autorizadas no sistema dentro da faixa informada.\r"
                                                      "Não é possível inutilizar estas notas."));
    // The same note with status 9 still blocks the range, but with a different message.
    exec(QStringLiteral("update nfiscal set statusnf=9 where nped=9001"));
    EXPECT_TRUE(inutiliza("100", "110").startsWith(QStringLiteral("Existem notas NÃO autorizadas")));
    exec(QStringLiteral("delete from nfiscal where nped=9001"));
    // With the note gone, a single number already voided, 107, is enough to refuse the range.
    exec(QStringLiteral("insert into nfinutil (filial, nf, serie) values ('001', 107, '1')"));
    EXPECT_EQ(inutiliza("100", "110"), QStringLiteral("Número já consta como inutilizado no sistema"));
    // None of the refusals above reached the service.
    EXPECT_TRUE(eventos_.isEmpty());
    exec(QStringLiteral("delete from nfinutil"));
    inutiliza("100", "110");
    // The logged call reads series 1, model 55, from 100 to 110, and it is the only one.
    EXPECT_EQ(eventos_, QStringList{QStringLiteral("inut:1:55:100-110")});
    f.cmbxTPNF->setCurrentIndex(2);
    f.cmbxTPNFChange();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível inutilizar Cupom Fiscal Eletrônico (CE)"));
}

// Correction letters: the sequence by the note's key, a second letter confirmed, the
// file name, and the e-mail of the new letter without a new search.
TEST_P(ConsultaNFeTest, CorrectionLettersTakeTheirSequenceFromTheNotesKey)
{
    vendaComNota(456);
    // A letter of another note of the same number (another series) does not count.
    exec(QStringLiteral("insert into cce (filial, nf, seq, xml) values ('001', 456, 5, 'OUTRACHAVE05-CCE')"));
    ScopedUi ui;
    TFrmConsultaNFe f;
    modo(f, QStringLiteral("Carta de Correção"));
    busca(f, QStringLiteral("456"));
    f.vSeq = 0;
    f.MemoObs->setPlainText(QStringLiteral("curta"));
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Informe a correção com no mínimo 15 caracteres."));
    busca(f, QStringLiteral("456"));
    f.vSeq = 0;
    // The control character after the comma must not reach the service: the event expected below
    // has the same text without it.
    f.MemoObs->setPlainText(QStringLiteral("Onde se lê volume 1,\u0001 leia-se volume 2"));
    f.BtnOK->click();
    EXPECT_EQ(eventos_, QStringList{QStringLiteral("cce:1:Onde se lê volume 1, leia-se volume 2")});
    // The letter is stored under the note's key, the sequence in two digits and "-CCE", so the
    // first one ends in "01-CCE".
    EXPECT_EQ(conta("select count(*) from cce where xml=?", {QString(kChave + QStringLiteral("01-CCE"))}), 1);
    EXPECT_TRUE(f.BtnEmail->isEnabled());
    f.BtnEmail->click();
    EXPECT_EQ(eventos_.last(), QStringLiteral("email:") + kChave + QStringLiteral("01-CCE:cli@exemplo.com.br:1"));
    busca(f, QStringLiteral("456"));
    f.MemoObs->setPlainText(QStringLiteral("Onde se lê volume 2, leia-se volume 3"));
    // Needed from the second letter on: with one already recorded for this key, the screen asks
    // before it makes another. The first letter went through with no answer queued.
    ui.answer(nvx::ui::Yes);
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Você irá gerar uma NOVA Carta de Correção com este texto. Continuar?"));
    EXPECT_EQ(conta("select count(*) from cce where seq=2 and xml=?", {QString(kChave + QStringLiteral("02-CCE"))}), 1);
    // The event of sequence 3 registered before its row was written: the row from
    // the file, nothing sent again.
    const QString mes = QDir(pasta_.path()).filePath(nvx::core::agoraServidor().date().toString(QStringLiteral("yyyyMM")));
    QDir().mkpath(mes);
    // The file is left empty, so its presence under the expected name is what counts, not its
    // content. It sits in the month's folder, named by year and month as in 202601, below the
    // company's NF-e directory.
    QFile evento(QDir(mes).filePath(kChave + QStringLiteral("03-CCE.XML")));
    ASSERT_TRUE(evento.open(QIODevice::WriteOnly));
    evento.close();
    busca(f, QStringLiteral("456"));
    f.MemoObs->setPlainText(QStringLiteral("Onde se lê volume 3, leia-se volume 4"));
    ui.answer(nvx::ui::Yes);
    // Earlier letters and the e-mail are already in the log, so the check is that the count does
    // not grow.
    const int antes = int(eventos_.size());
    f.BtnOK->click();
    EXPECT_EQ(eventos_.size(), antes);
    EXPECT_EQ(conta("select count(*) from cce where seq=3"), 1);
}

// The SAT cancellation through the coupon program: cancelled (8), refused (7) or no
// answer; a repeat on a row that reached 8 meanwhile reverses without a new request.
TEST_P(ConsultaNFeTest, TheSatCancellationWaitsForTheCouponProgram)
{
    struct Caso {
        int resposta; // what the coupon program writes, 0 for nothing
        const char* mensagem;
        int registros;
        int statusFinal;
    };
    // The last column is the note's status after the click. It returns to 0 whether the coupon was
    // cancelled or refused, but stays at 6 when no answer comes, so the request is still pending.
    const Caso casos[] = {
        {8, "SAT cancelado com sucesso!", 1, 0},
        {7, "Erro ao cancelar o SAT! \rCUPOM JA CANCELADO", 0, 0},
        {0, "O programa do SAT não respondeu ao cancelamento. Verifique o programa e repita a operação.", 0, 6},
    };
    int nf = 700;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        const int nped = vendaComNota(++nf, "CE", 60);
        // Reversals from earlier cases stay in the table, so each case compares the count before
        // and after.
        const int antes = conta("select count(*) from ctr where op='0'");
        ScopedUi ui;
        TFrmConsultaNFe f;
        // A short wait keeps the case without an answer quick, yet leaves ample room for the reply
        // that the timer writes after 120 ms.
        f.EsperaSAT = 1500;
        f.IntervaloSAT = 50;
        modo(f, QStringLiteral("Cancelamento"), 2);
        busca(f, QString::number(nped));
        ASSERT_TRUE(f.nota.achada);
        f.EdMotivo->setText(QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
        // The coupon program answers while the screen waits.
        QTimer programa;
        programa.setSingleShot(true);
        // The timer can fire only if the screen keeps processing events while it waits. The
        // captured locals stay valid because the timer is destroyed at the end of the same loop
        // pass.
        QObject::connect(&programa, &QTimer::timeout, [&] {
            if (c.resposta == 0)
                return;
            // The condition on status 6 makes the reply depend on the hand-off: if the screen had
            // not set the row to 6 first, nothing would be updated and the case would end as
            // unanswered.
            exec(QStringLiteral("update nfiscal set statusnf=?, retorno_sefaz=? where nped=? and statusnf=6"),
                 {c.resposta,
                  c.resposta == 8 ? QStringLiteral("CFe3526011234567800019959000001123450001234")
                                  : QStringLiteral("CUPOM JA CANCELADO"),
                  nped});
        });
        // Started before the click, because the click does not return until the screen has its
        // answer or gives up.
        programa.start(120);
        f.BtnOK->click();
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(conta("select count(*) from ctr where op='0'") - antes, c.registros);
        EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), c.statusFinal);
        // The reversal is numbered from the reply, not from the cancelled coupon, which was 701.
        // 123450 stands at characters 32 to 37 of the text stored in retorno_sefaz.
        if (c.resposta == 8)
            EXPECT_EQ(conta("select nf from ctr where op='0' and bx='2' order by nped desc"), 123450);
        // Whatever the outcome, the button must be usable again, since the message without an
        // answer asks for a repeat.
        EXPECT_TRUE(f.BtnOK->isEnabled());
        if (c.resposta == 0) {
            // The program answers after the screen gave up: the repeat reverses it.
            exec(QStringLiteral("update nfiscal set statusnf=8, retorno_sefaz=? where nped=?"),
                 {QStringLiteral("CFe3526011234567800019959000001999990001234"), nped});
            busca(f, QString::number(nped));
            f.EdMotivo->setText(QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
            f.BtnOK->click();
            EXPECT_EQ(ui.lastText(), QStringLiteral("SAT cancelado com sucesso!"));
            EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 0);
            EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
        }
    }
    // A coupon issued more than 30 minutes ago is refused before the hand-off.
    const int velho = vendaComNota(++nf, "CE", 31 * 60 + 5);
    ScopedUi ui;
    TFrmConsultaNFe f;
    modo(f, QStringLiteral("Cancelamento"), 2);
    busca(f, QString::number(velho));
    f.EdMotivo->setText(QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
    f.BtnOK->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("SAT emitido há mais de 30 minutos, não é mais possível cancelar!"));
    // The status is still 0 and never became 6, so the coupon program was not asked.
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {velho}), 0);
}

// The extemporaneous mode opens for administrators only.
TEST_P(ConsultaNFeTest, TheExtemporaneousModeIsForAdministrators)
{
    // Must come first: abreTela() is given the screen by its name in the preset, not as an object.
    nvx::invoicing::registraTelasCancelamento();
    ScopedUi ui;
    nvx::core::PresetTela p{QStringLiteral("TFrmConsultaNFe"),
                            {{QStringLiteral("LbTitulo"), QStringLiteral("Caption"),
                              QStringLiteral("Cancelamento Extemporâneo NFe")}}};
    nvx::core::abreTela(p, QStringLiteral("MnuCancNFeClick"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Rotina permitida somente ao administrador"));
    exec(QStringLiteral("insert into us (nome, admin) values ('MARIA', true)"));
    // The row was inserted by SQL behind the dataset's back, so it is closed and opened again to
    // load it.
    dm_->US.close();
    dm_->US.open();
    QString titulo;
    ui.onModal([&](QDialog& d) {
        titulo = d.findChild<QLabel*>(QStringLiteral("LbTitulo"))->text();
        // isHidden() reports the label's own setting. isVisible() would also be false when the
        // dialog around it is not on screen.
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("LblCancExtNFe"))->isHidden());
        return 0;
    });
    p.ajustes.push_back({QStringLiteral("LblCancExtNFe"), QStringLiteral("Visible"), true});
    nvx::core::abreTela(p, QStringLiteral("MnuCancNFeClick"));
    // The title is filled in only by the dialog handler, so this also proves that the screen
    // really opened.
    EXPECT_EQ(titulo, QStringLiteral("Cancelamento Extemporâneo NFe"));
}

NVX_INSTANTIATE_DB_TEST(ConsultaNFeTest);

} // namespace
