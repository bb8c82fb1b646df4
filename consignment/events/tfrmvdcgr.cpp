/*
 * Takes an event code and runs for it the process named by the text of LblProcesso. BtnOKClick
 * compares that text with fixed names, so whoever opens the form must set the label first, and a
 * text it doesn't know does nothing. Several branches describe the next screen as a PresetTela, a
 * list of properties to set on it, and hand it to core::abreTela; the audit is run here as a
 * dialog over the shared DM->AuditCgr, and the event sale goes through sales::EntregaPedido. The
 * daily processes also need the date in EdtData.
 */
#include "consignment/events/tfrmvdcgr.h"
#include "consignment/events/auditoriaevento.h"
#include "consignment/events/tfrmaudcgr.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/escolhas.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/principal/pendencias.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "sales/pedido/abrepedido.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::consignment {

using core::DM;
using core::PresetTela;

TFrmVdCgr::TFrmVdCgr(QWidget* parent) : TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmVdCgr"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    setFixedSize(440, 190);
    auto* grade = new QGridLayout;
    LblProcesso = new QLabel(this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    grade->addWidget(LblProcesso, 0, 0, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Congresso/Evento"), this), 1, 0);
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    DBCF->setToolTip(QStringLiteral("Digite o código do Congresso/Evento"));
    grade->addWidget(DBCF, 1, 1);
    BtnCF = new QPushButton(QStringLiteral("&C"), this);
    BtnCF->setObjectName(QStringLiteral("BtnCF"));
    BtnCF->setToolTip(QStringLiteral("Selecione o Congresso/Evento"));
    grade->addWidget(BtnCF, 1, 2);
    LblCF = new QLabel(this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    grade->addWidget(LblCF, 2, 1, 1, 2);
    LblData = new QLabel(QStringLiteral("Data:"), this);
    // The date row starts hidden and nothing in this class shows it, although caixaDoDia depends
    // on its content. The opener has to make both widgets visible for the two daily processes.
    LblData->setObjectName(QStringLiteral("LblData"));
    LblData->setVisible(false);
    grade->addWidget(LblData, 3, 0);
    EdtData = new QLineEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    EdtData->setInputMask(QStringLiteral("99/99/9999"));
    EdtData->setVisible(false);
    grade->addWidget(EdtData, 3, 1);
    // The grid goes to index 0, above what the base form has already put in its layout, so the
    // inherited buttons stay below the fields.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertLayout(0, grade);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnOK->setToolTip(QStringLiteral("Confirma a operação"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancela a operação"));
    Liga(BtnCF, [this] { BtnFornClick(); });
    // textChanged fires for text set by code as well as for typing, so a code filled in by the
    // picker refreshes LblCF too.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DbCFChange(); });
}

void TFrmVdCgr::BtnFornClick()
{
    core::EscolheParte(QStringLiteral("TFrmCliforn"), DBCF, LblCF, this, QStringLiteral("BtnCF"));
}

void TFrmVdCgr::DbCFChange()
{
    // A code of more than five characters that names a customer shows its name.
    const QString codigo = DBCF->text().trimmed();
    // A code of five characters or fewer clears the label, so the name of an earlier code does not
    // stay beside a new one while it is typed: "12345" shows nothing, "123456" is looked up.
    LblCF->setText(codigo.size() > 5 ? Bib::NomeCliforn(codigo, QStringLiteral("C")).trimmed() : QString());
}

QString TFrmVdCgr::rotuloEvento() const
{
    return DBCF->text().trimmed() + QLatin1Char(' ') + LblCF->text().trimmed();
}

// Runs the process and closes the form with mrOk only when a branch gets to the end. Each early
// return (no code, nothing to show, invalid date, unknown process) leaves the form open with its
// fields as they were, so the user can correct them and press OK again.
void TFrmVdCgr::BtnOKClick()
{
    const QString codigo = DBCF->text().trimmed();
    if (codigo.isEmpty())
        return;
    const QString processo = LblProcesso->text();
    const QString filial = core::principal().vFilial;
    if (processo == QStringLiteral("Lista de Preços")) {
        // The price list needs at least one operation of type 'E' for this event in the current
        // branch. The count is made here so that the user gets a message in place of an empty
        // screen.
        if (DM->connection()
                .scalar(QStringLiteral("select count(*) as qtde from ctr where op = 'E' and cliforn = ? and filial = ?"),
                        {codigo, filial})
                .toInt()
            == 0) {
            ui::showMessage(QStringLiteral("Não existem lançamentos para este congresso/evento"));
            return;
        }
        // The next screen gets the event twice: code and name in the label for reading, and the
        // bare code in vCGR.
        core::abreTela({QStringLiteral("TFrmCLpEst"),
                        {{QString(), QStringLiteral("Caption"), QStringLiteral("Lista de Preços do Estoque")},
                         {QStringLiteral("LblProcesso"), QStringLiteral("Caption"), rotuloEvento()},
                         {QString(), QStringLiteral("vCGR"), codigo}}},
                       QStringLiteral("BtnOK"));
    } else if (processo == QStringLiteral("Auditoria")) {
        {
            // The inner block ends the life of ampulheta before the message or the dialog below
            // opens.
            core::Ampulheta ampulheta;
            AbreAuditCgr(DM->AuditCgr, codigo, filial);
        }
        if (DM->AuditCgr.isEmpty()) {
            // AuditCgr belongs to the shared data module, so it is closed on both ways out: here
            // when there is nothing to show, and after the dialog otherwise.
            DM->AuditCgr.close();
            ui::showMessage(QStringLiteral("Não existem diferenças neste congresso/evento"));
            return;
        }
        TFrmAudCgr audit(this);
        audit.LblProcesso->setText(rotuloEvento());
        audit.vCGR = codigo;
        audit.vNomeCGR = LblCF->text().trimmed();
        // showModal returns only when the dialog is closed. The data set must stay open until
        // then, which is why its close comes after this call.
        audit.showModal();
        DM->AuditCgr.close();
    } else if (processo == QStringLiteral("Resumo Diário de Congresso/Evento")
               || processo == QStringLiteral("Movimento Diário de Congresso/Evento")) {
        // Only the first word tells the two daily processes apart: "Resumo Diário..." passes true
        // and "Movimento Diário..." passes false. A false result means the date was refused, and
        // the form stays open.
        if (!caixaDoDia(processo.startsWith(QLatin1String("Resumo"))))
            return;
    } else if (processo == QStringLiteral("Vendas por Período")) {
        abreAnalise("TFrmCVdPer", false);
    } else if (processo == QStringLiteral("Vendas por Produto")) {
        abreAnalise("TFrmCVdProd", true);
    } else if (processo == QStringLiteral("Ranking por Produto")) {
        abreAnalise("TFrmCRank", false);
    } else if (processo == QStringLiteral("Vendas por Forma de Pagto")) {
        abreAnalise("TFrmCVdPg", false);
    } else if (processo == QStringLiteral("Exportação de dados")) {
        exportaDados();
    } else if (processo == QStringLiteral("Venda em Congresso/Evento")) {
        vendaCgr();
        return; // the hub stays open for the next sale
    } else {
        return;
    }
    setModalResult(ui::mrOk);
}

bool TFrmVdCgr::caixaDoDia(bool resumo)
{
    QDate data;
    // Because of the input mask an untouched field still returns its two slashes, so a test for
    // empty text would not catch it. The conversion decides, and data is used only after it
    // succeeds.
    if (!Bib::TentaConverteData(EdtData->text(), &data)) {
        ui::error(QStringLiteral("Data inválida"));
        EdtData->setFocus();
        return false;
    }
    // The cash closing runs its report of the event's register "9" on that day
    // without being shown; the daily movement keeps its own report type.
    PresetTela p{QStringLiteral("TFrmCFCx"), {}};
    // The summary differs from the movement only by this entry; the entries added below are common
    // to both.
    if (resumo)
        p.ajustes.push_back({QStringLiteral("rdgTipoRelatorio"), QStringLiteral("ItemIndex"), 1});
    // The BtnVisClick() entry stands last, behind the register, the date, the event and the
    // ShowModal switch. Keep it there when adding entries, since the report it starts depends on
    // them.
    p.ajustes.insert(p.ajustes.end(),
                     {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"), QStringLiteral("Movimento do dia")},
                      {QStringLiteral("LblNFecha"), QStringLiteral("Visible"), false},
                      {QStringLiteral("EdNFecha"), QStringLiteral("Visible"), false},
                      {QStringLiteral("EdCaixa"), QStringLiteral("Text"), QStringLiteral("9")},
                      {QStringLiteral("EdData"), QStringLiteral("Date"), data},
                      {QString(), QStringLiteral("vCFCgr"), DBCF->text().trimmed()},
                      {QString(), QStringLiteral("vNomeCGR"), LblCF->text().trimmed()},
                      {QString(), QStringLiteral("ShowModal"), false},
                      {QString(), QStringLiteral("BtnVisClick()"), true}});
    core::abreTela(p, QStringLiteral("BtnOK"));
    return true;
}

// Opens one of the sales analyses for the event. The code is padded to eight characters, so the
// name begins at the same position whatever the code's length: "000123" is followed by two blanks
// of padding and the separating one, and the name starts at the tenth character. The trimmed code
// also goes in vCGR.
void TFrmVdCgr::abreAnalise(const char* tela, bool modoEvento)
{
    // The sales screens read the event from their label: its code in the first eight
    // characters, then a blank and the name.
    PresetTela p{QString::fromLatin1(tela),
                 {{QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                   QString(DBCF->text().trimmed().leftJustified(8) + QLatin1Char(' ') + LblCF->text().trimmed())},
                  {QString(), QStringLiteral("vCGR"), DBCF->text().trimmed()}}};
    // ModoEvento is sent only when asked for, which BtnOKClick does for "Vendas por Produto"
    // alone; the other screens are not given the property at all.
    if (modoEvento)
        p.ajustes.push_back({QString(), QStringLiteral("ModoEvento"), true});
    core::abreTela(p, QStringLiteral("BtnOK"));
}

void TFrmVdCgr::exportaDados()
{
    // What was sent in the last 30 days by the server's date goes to the event
    // computer as changed products.
    const QDate desde = Bib::DataHoraServidor().date().addDays(-30);
    // The limit is the last second of the day 30 days back and the comparison is strict, so that
    // day itself is left out. With a server date of 31 March, desde is 1 March and operations from
    // 2 March on count. The update only flags the books; the export itself is left to the screen
    // opened next, so it has to run first.
    DM->connection().exec(QStringLiteral("update livros set cadlocal = 'S' where nbook in (select m.nbook from movcli m"
                                         " join ctr c on c.nped = m.nped where c.cliforn = ? and c.op = 'E'"
                                         " and c.filial = ? and c.dtped > ?)"),
                          {DBCF->text().trimmed(), core::principal().vFilial, QDateTime(desde, QTime(23, 59, 59))});
    core::abreTela({QStringLiteral("AbreRotEmail"),
                    {{QString(), QStringLiteral("Tipo"), 5}, {QString(), QStringLiteral("Caption"), QStringLiteral("Exportação de dados")}}},
                   QStringLiteral("BtnOK"));
}

void TFrmVdCgr::vendaCgr()
{
    const QString codigo = DBCF->text().trimmed();
    {
        core::Ampulheta ampulheta;
        core::AbreCabecalhos(DM->AxExame1,
                             QStringLiteral("select dtped, nped, filial, op, tipo, nf, vendedor from ctr where cliforn = :c"
                                            " and op = 'E' and filial = :f order by dtped, nped"),
                             {{QStringLiteral("c"), codigo}, {QStringLiteral("f"), core::principal().vFilial}});
    }
    if (!DM->AxExame.active() || DM->AxExame.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem lançamentos disponíveis para este congresso/evento"));
        return;
    }
    // Gives, for example, "Venda em Congresso/Evento - 000123 Name", so the order screen shows
    // which event the sale belongs to.
    const QString titulo = LblProcesso->text() + QStringLiteral(" - ") + rotuloEvento();
    sales::EntregaPedido(this, {QStringLiteral("Venda Cgr"), QStringLiteral("CL"), QStringLiteral("S"), 0},
                         [&](sales::TelaPedido& tela) {
                             // The sale is made out to the fixed customer "000001", set both on
                             // the screen and through DefineAuxCtr. The event's own code travels
                             // separately, in the CGR field, and would be lost to the sale without
                             // that line.
                             tela.vCF = QStringLiteral("000001");
                             sales::DefineAuxCtr(QStringLiteral("2"), QStringLiteral("000001"), QStringLiteral("C"));
                             sales::GravaCampoAuxCtr(QStringLiteral("CGR"), codigo, QStringLiteral("T"));
                             tela.setCaption(titulo);
                             // Called last, after the customer, the CGR field and the caption have
                             // been set.
                             tela.ConfiguraTela();
                         });
}

} // namespace nvx::consignment
