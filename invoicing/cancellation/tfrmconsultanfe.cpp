/*
 * Runs several operations on electronic fiscal notes from one form: consultation, cancellation
 * within or after the deadline, voiding of a number range, correction letter, access key and
 * reversal. The text of LbTitulo selects the operation, and the handlers compare it with the
 * constants below. Choosing a type loads its series, BtnPesqNFClick then reads the note into nota
 * with its party's data, and BtnOKClick dispatches to the method of the mode and forgets the note
 * afterwards. Except for voiding, a successful search must therefore come before each OK. The
 * e-mail and PDF buttons use separate copies of the data, which outlive nota.
 */
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/forms/tfrmstatus.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace nvx::invoicing {

namespace {

using core::DM;

const QString kAtencaoNFe = QStringLiteral("Atenção!");
// This and the following titles are also the mode keys. A title that differs by one character
// matches no branch, so the caption and the comparison have to change together.
const QString kConsulta = QStringLiteral("Consulta de NFe/NFCe");
// Also the beginning of kCancExt. Tests with startsWith(kCancelamento) therefore cover both
// cancellation modes, while an equality test means the ordinary one alone.
const QString kCancelamento = QStringLiteral("Cancelamento");
const QString kCancExt = QStringLiteral("Cancelamento Extemporâneo NFe");
const QString kInutilizar = QStringLiteral("Inutilizar NFe/NFCe");
const QString kCarta = QStringLiteral("Carta de Correção");
const QString kChaveAcesso = QStringLiteral("Inclusão de Chave de Acesso");
const QString kEstorno = QStringLiteral("Estorno/Ajuste NFe");

void erroNFe(const QString& texto)
{
    ui::ui().message(kAtencaoNFe, texto, ui::Icon::Error);
}

// A reason or correction as the event schemas take it: control characters become
// blanks and the ends are trimmed.
QString textoEvento(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar ch : texto)
        s += ch.category() == QChar::Other_Control ? QChar(u' ') : ch;
    // simplified also reduces inner runs of blanks to one, so two words split by two line breaks
    // end up one space apart. The length limits are checked on this result, which means that
    // padding with blanks does not help a text reach the minimum.
    return s.simplified();
}

// While this flag is on, CancelaNFe takes the note as already cancelled and reverses it without
// contacting the authority, and CartaCorrecao records a letter without sending it.
bool simulaNFe()
{
    return DM->connection().scalar(QStringLiteral("select simulanfe from base")).toBool();
}

// Reads one column of the current branch's company row. A column name cannot be a bound parameter
// and goes into the SQL text, so pass only names written in the code, never user input.
QVariant empresaCampo(const char* coluna)
{
    return DM->connection().scalar(QStringLiteral("select %1 from empresa where filial=?").arg(QLatin1String(coluna)),
                                   {core::principal().vFilial});
}

} // namespace

// Creates the controls of every mode at once. What each mode needs is then shown or hidden by
// FormShow, cmbxTPNFChange and the search.
TFrmConsultaNFe::TFrmConsultaNFe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmConsultaNFe"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    resize(560, 360);
    LbTitulo = core::CriaRotulo(this, "LbTitulo", "");
    LblCancExtNFe = core::CriaRotulo(this, "LblCancExtNFe",
                                     "ATENÇÃO: utilize esta rotina somente para cancelamento após prazo legal,\ne após"
                                     " obter autorização com seu contador, junto a SEFAZ.");
    LblCancExtNFe->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblCancExtNFe->setVisible(false);
    LblEstorno = core::CriaRotulo(this, "LblEstorno",
                                  "  ATENÇÃO: Podem ser estornadas/ajustadas as seguintes operações:\n- Devolução Compra,"
                                  " Dev. Consignação, Dev. Simbólica Consignação\n- Doação e Venda Entrega Futura");
    LblEstorno->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblEstorno->setVisible(false);
    lbTPNF = core::CriaRotulo(this, "lbTPNF", "Tipo:");
    cmbxTPNF = new QComboBox(this);
    cmbxTPNF->setObjectName(QStringLiteral("cmbxTPNF"));
    cmbxTPNF->addItems({QStringLiteral("NE"), QStringLiteral("NC"), QStringLiteral("CE")});
    // No type is preselected, so the user's choice triggers the loading of the series. FormShow
    // overrides this in the modes that start with "NE".
    cmbxTPNF->setCurrentIndex(-1);
    cmbxTPNF->setToolTip(QStringLiteral("Selecione o tipo do Documento Fiscal"));
    lbSerie = core::CriaRotulo(this, "lbSerie", "Série:");
    SerieNFe = new QComboBox(this);
    SerieNFe->setObjectName(QStringLiteral("SerieNFe"));
    SerieNFe->setToolTip(QStringLiteral("Selecione a série do Documento Fiscal"));
    LblInicio = core::CriaRotulo(this, "LblInicio", "Número:");
    NFe = new QLineEdit(this);
    NFe->setObjectName(QStringLiteral("NFe"));
    NFe->setToolTip(QStringLiteral("Informe o nr da Nota Fiscal Eletrônica"));
    LblFim = core::CriaRotulo(this, "LblFim", "até");
    NFinal = new QLineEdit(this);
    NFinal->setObjectName(QStringLiteral("NFinal"));
    NFinal->setToolTip(QStringLiteral("Informe o número final a ser inutilizado"));
    BtnPesqNF = core::CriaBotao(this, "BtnPesqNF", "", 0, "Pesquisa NFE");
    LbMotivo = core::CriaRotulo(this, "LbMotivo", "Motivo");
    EdMotivo = new QLineEdit(this);
    EdMotivo->setObjectName(QStringLiteral("EdMotivo"));
    EdMotivo->setToolTip(QStringLiteral("Informe o motivo"));
    LblCorrecao = core::CriaRotulo(this, "LblCorrecao", "");
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    LblNome = core::CriaRotulo(this, "LblNome", "");
    LblPedido = core::CriaRotulo(this, "LblPedido", "");
    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 0, "Efetua a operação");
    BtnEmail = core::CriaBotao(this, "BtnEmail", "&Email", 0, "Envia email");
    BtnPDF = core::CriaBotao(this, "BtnPDF", "&PDF", 0, "Imprime PDF da carta de correção");
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Sair", 0, "Sai da rotina");
    btnImportacaoAutomatica = core::CriaBotao(this, "btnImportacaoAutomatica", "Automático", 0,
                                              "Inclui chave nas notas encontradas na pasta automaticamente");
    btnImportacaoAutomatica->setEnabled(false);
    BtnEmail->setEnabled(false);
    BtnPDF->setVisible(false);
    BtnPDF->setEnabled(false);
    LblFim->setVisible(false);
    NFinal->setVisible(false);
    LblCorrecao->setVisible(false);
    MemoObs->setVisible(false);

    auto* g = new QGridLayout(this);
    g->addWidget(LbTitulo, 0, 0, 1, 4);
    g->addWidget(LblCancExtNFe, 1, 0, 1, 4);
    // Shares its grid cell with LblCancExtNFe, so the two warnings must not be visible together.
    g->addWidget(LblEstorno, 1, 0, 1, 4);
    g->addWidget(lbTPNF, 2, 0);
    g->addWidget(cmbxTPNF, 2, 1);
    g->addWidget(lbSerie, 2, 2);
    g->addWidget(SerieNFe, 2, 3);
    g->addWidget(LblInicio, 3, 0);
    g->addWidget(NFe, 3, 1);
    g->addWidget(LblFim, 3, 2);
    g->addWidget(NFinal, 3, 3);
    g->addWidget(BtnPesqNF, 3, 4);
    g->addWidget(LbMotivo, 4, 0);
    g->addWidget(EdMotivo, 4, 1, 1, 4);
    g->addWidget(LblCorrecao, 5, 0, 1, 5);
    g->addWidget(MemoObs, 6, 0, 1, 5);
    g->addWidget(LblNome, 7, 0, 1, 5);
    g->addWidget(LblPedido, 8, 0, 1, 5);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {BtnOK, btnImportacaoAutomatica, BtnEmail, BtnPDF, BtnCancelar})
        botoes->addWidget(b);
    g->addLayout(botoes, 9, 0, 1, 5);
    // Comes before the links below because one of them needs spdbtnPastaImportacaoAutomatica,
    // which nothing above creates.
    criaImportacaoAutomatica(g);

    Liga(BtnPesqNF, [this] { BtnPesqNFClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnEmail, [this] { BtnEmailClick(); });
    Liga(BtnPDF, [this] { BtnPDFClick(); });
    Liga(BtnCancelar, [this] { BtnCancelarClick(); });
    Liga(btnImportacaoAutomatica, [this] { btnImportacaoAutomaticaClick(); });
    Liga(spdbtnPastaImportacaoAutomatica, [this] { spdbtnPastaImportacaoAutomaticaClick(); });
    // activated fires when the user picks an item, not when code sets the index. Code that selects
    // a type must call cmbxTPNFChange itself, as FormShow does.
    connect(cmbxTPNF, &QComboBox::activated, this, [this] { cmbxTPNFChange(); });
}

QString TFrmConsultaNFe::titulo() const
{
    return LbTitulo->text();
}

// Gives the hours allowed for an ordinary cancellation in a state: 2 for MT, 168 (seven days) for
// PR, RS and AL, and 24 otherwise, including an empty or unknown state. Case and outer blanks
// don't matter, so " pr " gives 168.
int TFrmConsultaNFe::PrazoCancelamentoHoras(const QString& estado)
{
    const QString uf = estado.trimmed().toUpper();
    if (uf == QLatin1String("MT"))
        return 2;
    if (uf == QLatin1String("PR") || uf == QLatin1String("RS") || uf == QLatin1String("AL"))
        return 168;
    return 24;
}

void TFrmConsultaNFe::formShow()
{
    FormShow();
}

// Adapts the form to its title, which therefore has to be set before the form is shown. Correction
// letters and late cancellations start with the first type, "NE", and its series already loaded.
void TFrmConsultaNFe::FormShow()
{
    if (titulo() == kCarta || titulo() == kCancExt) {
        cmbxTPNF->setCurrentIndex(0);
        cmbxTPNFChange();
    }
    if (titulo() == kEstorno) {
        // The type stays "NE"; the note is found by its number alone.
        vTpNF = QStringLiteral("NE");
        for (QWidget* w : std::initializer_list<QWidget*>{LblEstorno, LblInicio, NFe, BtnPesqNF})
            w->setVisible(true);
        // The reversal mode needs neither type nor series. The reason is hidden just until
        // BtnPesqNFClick finds a note and shows it again.
        for (QWidget* w : std::initializer_list<QWidget*>{lbTPNF, cmbxTPNF, lbSerie, SerieNFe, LbMotivo, EdMotivo})
            w->setVisible(false);
        BtnOK->setText(QStringLiteral("&Estornar"));
        BtnOK->setToolTip(QStringLiteral("Estornar/Ajustar NFe"));
        // Enabled again by BtnPesqNFClick once a note that can go on has been found.
        BtnOK->setEnabled(false);
    }
    setToolTip(titulo());
}

void TFrmConsultaNFe::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (NFe->hasFocus() || EdMotivo->hasFocus())) {
        // Enter runs the search, except in the voiding mode, which has none.
        if (titulo() != kInutilizar)
            BtnPesqNFClick();
        // Enter is consumed in these two fields even when no search runs, so the base class does
        // not handle it as well.
        return;
    }
    TFrmBase::keyPressEvent(event);
}

// Loads the series of the chosen type and shows the fields the mode needs. The refusals and an
// empty series list return early, before vTpNF and the series combo are touched, so both change
// together or not at all.
void TFrmConsultaNFe::cmbxTPNFChange()
{
    const QString tipo = cmbxTPNF->currentText();
    if (tipo == QLatin1String("CE") && titulo() == kInutilizar) {
        ui::showMessage(QStringLiteral("Não é possível inutilizar Cupom Fiscal Eletrônico (CE)"));
        return;
    }
    if (tipo == QLatin1String("CE") && titulo() == kConsulta) {
        ui::showMessage(QStringLiteral("Não é possível Consultar Cupom Fiscal Eletrônico (CE)"));
        return;
    }
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    // Series of "CE" documents come from nvsat, those of the other types from ctrdfe, where they
    // are kept per type.
    QSqlQuery& q = tipo == QLatin1String("CE")
        ? c.select(QStringLiteral("select serie from nvsat where filial=? order by serie"), {filial})
        : c.select(QStringLiteral("select serie from ctrdfe where filial=? and tpnf=? order by serie"), {filial, tipo});
    QStringList series;
    while (q.next())
        series << q.value(0).toString().trimmed();
    q.finish();
    if (series.isEmpty()) {
        ui::showMessage(QStringLiteral("Não há série cadastrada para o tipo de nota escolhido"));
        return;
    }
    SerieNFe->clear();
    SerieNFe->addItems(series);
    // Leaves the series unselected so that the user has to choose one. The cancellation modes
    // refuse to search without it.
    SerieNFe->setCurrentIndex(-1);
    // A "CE" document is cancelled by its order number, not its note number, and BtnPesqNFClick
    // picks the search column to match this label.
    LblInicio->setText(tipo == QLatin1String("CE") ? QStringLiteral("Pedido:") : QStringLiteral("Número:"));
    vTpNF = tipo;
    for (QWidget* w : std::initializer_list<QWidget*>{NFe, LblInicio, SerieNFe, lbSerie})
        w->setVisible(true);
    // Voiding works on a range of numbers that has no note to look up, so there is nothing to
    // search.
    BtnPesqNF->setVisible(titulo() != kInutilizar);
    // Consultation needs no reason, and a correction letter takes its text from MemoObs.
    const bool motivo = titulo() != kConsulta && titulo() != kCarta;
    LbMotivo->setVisible(motivo);
    EdMotivo->setVisible(motivo);
}

// Loads the first invoice that meets a condition into nota and tells whether there was one. The
// condition is the text after "where", with one question mark per entry of params, in the same
// order. The column positions read below follow the select list, so a new column is best added at
// its end.
bool TFrmConsultaNFe::leNota(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select nf, serie, tpnf, es, nped, cliforn, tipocf, dtemissao, dhemissao, vlcontabil, xml,"
                       " statusnf, retorno_sefaz from nfiscal where ")
            + sql,
        params);
    // Reset before reading, so a search without result leaves achada false and no field of the
    // previous note.
    nota = Nota();
    if (q.next()) {
        nota.achada = true;
        nota.nf = int(db::Field::toInt(q.value(0)));
        nota.serie = q.value(1).toString().trimmed();
        nota.tpnf = q.value(2).toString().trimmed();
        nota.es = q.value(3).toString().trimmed();
        nota.nped = int(db::Field::toInt(q.value(4)));
        nota.cliforn = q.value(5).toString().trimmed();
        nota.tipocf = q.value(6).toString().trimmed();
        nota.dtemissao = q.value(7).toDate();
        nota.dhemissao = q.value(8).toDateTime();
        nota.vlcontabil = q.value(9).toDouble();
        nota.xml = q.value(10).toString().trimmed();
        nota.statusnf = int(db::Field::toInt(q.value(11)));
        nota.retorno = q.value(12).toString().trimmed();
    }
    q.finish();
    return nota.achada;
}

// Builds the month folder under the company's dirnfe directory, named by four digits of year and
// two of month. Callers must pass the date under which the file was stored, or they look in
// another month.
QString TFrmConsultaNFe::pastaNFe(const QDate& mes) const
{
    return QDir(empresaCampo("dirnfe").toString().trimmed()).filePath(mes.toString(QStringLiteral("yyyyMM")));
}

// Loads the note's correction letters and prepares the form for the latest. Needs nota filled,
// since its key and number drive the query. vSeq ends as the highest sequence, or 0 when there is
// no letter.
void TFrmConsultaNFe::leCartas()
{
    // The note's own letters, found by its key: a note of the same number in another
    // series has letters of its own.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select seq, dtemissao, correcao, xml from cce where filial=? and nf=? and xml like ? order by seq"),
        {core::principal().vFilial, nota.nf, QString(nota.chave() + QStringLiteral("%"))});
    vSeq = 0;
    // The rows come in ascending sequence and each overwrites the one before, so the fields end up
    // holding the last letter, which is the one that e-mail and PDF use.
    while (q.next()) {
        vSeq = int(db::Field::toInt(q.value(0)));
        dtCarta_ = q.value(1).toDate();
        correcaoCarta_ = q.value(2).toString();
        xmlCarta_ = q.value(3).toString().trimmed();
    }
    q.finish();
    if (vSeq == 0) {
        LblCorrecao->setVisible(false);
        BtnEmail->setEnabled(false);
    } else {
        MemoObs->setPlainText(correcaoCarta_);
        LblCorrecao->setText(QStringLiteral("Correção anterior (") + QString::number(vSeq) + QStringLiteral(") em ")
                             + dtCarta_.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(":"));
        LblCorrecao->setVisible(true);
        BtnEmail->setEnabled(true);
    }
    // Printing and mailing both need an existing letter, so PDF follows the state just given to
    // e-mail.
    BtnPDF->setEnabled(BtnEmail->isEnabled());
}

// Finds the note for the current mode, applies that mode's restrictions and then loads the party's
// data. A refusal leaves nota empty, and that is what makes BtnOKClick reject the operation later.
void TFrmConsultaNFe::BtnPesqNFClick()
{
    const QString numero = NFe->text().trimmed();
    if (numero.isEmpty())
        return;
    // Forgets the previous note before anything can fail, so that OK cannot act on an old note
    // after an unsuccessful search.
    semNota();
    const QString t = titulo();
    // The access key mode has its own search and uses none of the steps below.
    if (t == kChaveAcesso) {
        pesquisaChave();
        return;
    }
    const QString filial = core::principal().vFilial;
    const QString serie = SerieNFe->currentText().trimmed();
    bool ok = false;
    const int valor = numero.toInt(&ok);
    if (t.startsWith(kCancelamento) && serie.isEmpty()) {
        erroNFe(QStringLiteral("Selecione a série do documento!"));
        SerieNFe->setFocus();
        return;
    }
    // For "CE" in the ordinary cancellation mode the typed number is the order: 1500 searches
    // nped=1500, while the other cases search nf=1500.
    const QString campo = t == kCancelamento && vTpNF == QLatin1String("CE") ? QStringLiteral("nped") : QStringLiteral("nf");
    // Text that is not a number is passed on as -1 in this mode. In the others it skips leNota,
    // leaves nota empty and ends in the "not found" message below.
    if (t == kEstorno) {
        if (!pesquisaEstorno(ok ? valor : -1))
            return;
    } else if (ok && t != kInutilizar)
        leNota(campo + QStringLiteral("=? and serie=? and tpnf=? and filial=? and nossanf=?"),
               {valor, serie, vTpNF, filial, true});
    if (!nota.achada) {
        erroNFe(QStringLiteral("Nota Fiscal não encontrada."));
        NFe->setFocus();
        return;
    }
    // A note with status 9 can still be consulted, but no other operation here accepts it.
    if (nota.statusnf == 9 && t != kConsulta) {
        nota = Nota();
        erroNFe(QStringLiteral("Nota Fiscal não autorizada"));
        NFe->setFocus();
        return;
    }
    if (t == kCarta) {
        if (nota.es == QLatin1String("C")) {
            nota = Nota();
            erroNFe(QStringLiteral("NF Cancelada. Não é possível fazer Carta de Correção."));
            return;
        }
        leCartas();
    } else if (t == kEstorno) {
        // Shows the reason that FormShow had hidden and releases the OK button, now that there is
        // a note to reverse.
        LbMotivo->setText(QStringLiteral("Motivo"));
        LbMotivo->setStyleSheet(QStringLiteral("color: black"));
        LbMotivo->setVisible(true);
        EdMotivo->setVisible(true);
        BtnOK->setEnabled(true);
    } else if (t.startsWith(kCancelamento)) {
        LbMotivo->setText(QStringLiteral("Motivo"));
        LbMotivo->setStyleSheet(QString());
        EdMotivo->setVisible(true);
        BtnOK->setEnabled(true);
        BtnEmail->setEnabled(false);
        // A note with es "C" is already cancelled and can only be printed or mailed from here.
        // "CE" documents are left out because CancelaSAT deals with that state itself.
        if (nota.es == QLatin1String("C") && nota.tpnf != QLatin1String("CE")) {
            const QString canc = QDir(pastaNFe(nota.dtemissao)).filePath(nota.chave() + QStringLiteral("-Canc.XML"));
            // Printing and mailing need the cancellation file, named by the note's key and kept in
            // the folder of its issue month. Without it the note is dropped and the user is sent
            // to another routine.
            if (!QFileInfo::exists(canc)) {
                nota = Nota();
                ui::showMessage(
                    QStringLiteral("Nota Cancelada pelo método antigo - utilize Consulta NF/Pedido para visualizar"));
                return;
            }
            LbMotivo->setText(QStringLiteral("                   NOTA CANCELADA - IMPRESSÃO/ENVIO DE EMAIL DISPONIVEL"));
            LbMotivo->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
            EdMotivo->setVisible(false);
            BtnOK->setVisible(false);
            BtnEmail->setEnabled(true);
            BtnPDF->setVisible(true);
            BtnPDF->setEnabled(true);
        }
    }
    vES_ = nota.es;
    // Derives the party's type letter, and from it the movement table: "CL" gives C and movcli,
    // "FF" gives F and movfor, anything else X and movfil. CancelaNFe hands both to
    // CancelamentoNF, so they have to describe the same party.
    vTipoReg_ = nota.tipocf == QLatin1String("CL") ? QStringLiteral("C")
        : nota.tipocf == QLatin1String("FF")       ? QStringLiteral("F")
                                                   : QStringLiteral("X");
    vNomeArq_ = vTipoReg_ == QLatin1String("C") ? QStringLiteral("movcli")
        : vTipoReg_ == QLatin1String("F")       ? QStringLiteral("movfor")
                                                : QStringLiteral("movfil");
    core::contexto().vTipoCF = nota.tipocf;
    QSqlQuery& p = DM->connection().select(
        QStringLiteral("select nome, email, emailnfe from cliforn where codigo=? and tipo=?"), {nota.cliforn, vTipoReg_});
    // Emptied first, so that a party missing from cliforn does not leave the previous name and
    // address on the form.
    nomeParte_.clear();
    emailParte_.clear();
    if (p.next()) {
        nomeParte_ = p.value(0).toString().trimmed();
        const QString emailNFe = p.value(2).toString().trimmed();
        // The address kept for electronic notes wins, and the general one is used when that is
        // blank.
        emailParte_ = emailNFe.isEmpty() ? p.value(1).toString().trimmed() : emailNFe;
    }
    p.finish();
    // Copies for the e-mail and PDF buttons, which are used after BtnOKClick has already cleared
    // nota.
    serieEmail_ = nota.serie;
    xmlEmail_ = nota.xml;
    dtEmail_ = nota.dtemissao;
    LblNome->setText(nomeParte_);
    LblPedido->setText(QStringLiteral("Pedido: ") + QString::number(nota.nped) + QStringLiteral("  Data: ")
                       + nota.dtemissao.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Valor: ")
                       + formatMoney(nota.vlcontabil));
}

void TFrmConsultaNFe::semNota()
{
    nota = Nota();
}

// Runs the operation that matches the title. Voiding is the one mode that needs no note, as it
// validates its own range.
void TFrmConsultaNFe::BtnOKClick()
{
    const QString t = titulo();
    if (t != kInutilizar && !nota.achada) {
        erroNFe(QStringLiteral("Informe o número/chave da NFe/NFCe."));
        NFe->setFocus();
        return;
    }
    try {
        if (t.startsWith(kCancelamento)) {
            // True means stop: the cash register of this order is closed and the user may not, or
            // chose not to, go on.
            if (!CaixaFechado()) {
                if (nota.tpnf == QLatin1String("CE"))
                    CancelaSAT();
                else
                    CancelaNFe();
            }
        } else if (t == kInutilizar) {
            InutilizaNFe();
        } else if (t == kCarta) {
            CartaCorrecao();
        } else if (t == kChaveAcesso) {
            IncluiChaveAcesso();
        } else if (t == kEstorno) {
            EstornaNFe();
        } else if (t == kConsulta) {
            vStatus = servicosNFeCancelamento().ConsultarNFe(nota.dtemissao, nota.xml, QStringLiteral("Consulta"),
                                                             nota.tpnf);
        }
    } catch (const std::exception& e) {
        // The authority refused or did not answer: the service's text, nothing written.
        erroNFe(QString::fromUtf8(e.what()));
    }
    // The note is dropped whatever the outcome, so another OK needs a new search that reads its
    // current state.
    semNota();
}

// Tells whether a closed cash register blocks the cancellation. It takes the closing number from
// the order's first movfin line whose baixa is not 'E', then checks that this closing is marked
// closed in the current branch. True blocks the operation, false lets it go on.
bool TFrmConsultaNFe::CaixaFechado()
{
    db::Connection& c = DM->connection();
    QVariant nfecha = c.scalar(QStringLiteral("select nfecha from movfin where nped=? and (baixa is null or baixa<>'E')"
                                              " order by nreg"),
                               {nota.nped});
    const bool temLinhas = nfecha.isValid();
    if (!temLinhas) {
        // An order without financial lines of its own may come from a quote whose lines are
        // recorded under norc. The quote is reached through the movement line it came from, and
        // its closing number is used instead.
        const QVariant orc = c.scalar(QStringLiteral("select o.nped from movcli m inner join orc o on o.nreg=m.nregant"
                                                     " where m.nped=? and m.opant='O' order by m.nreg"),
                                      {nota.nped});
        if (orc.isValid())
            nfecha = c.scalar(QStringLiteral("select nfecha from movfin where norc=? and (baixa is null or baixa<>'E')"
                                             " order by nreg"),
                              {orc});
    }
    const int n = int(db::Field::toInt(nfecha));
    // No closing number, or a closing that is not marked closed in this branch, does not block.
    if (n <= 0
        || c.scalar(QStringLiteral("select count(*) from ctrcx where nfecha=? and filial=? and fechado=?"),
                    {n, core::principal().vFilial, true})
                .toInt()
            == 0)
        return false;
    // An administrator may go on after confirming: Yes makes the comparison false, which means not
    // blocked. Other users are stopped without a choice.
    if (core::UsuarioTemDireito(QStringLiteral("ADMIN")))
        return ui::ui().message(kAtencaoNFe, QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"),
                                ui::Icon::Question, ui::Yes | ui::No)
            != ui::Yes;
    ui::showMessage(QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
    return true;
}

// Cancels an "NE" or "NC" note at the authority and then in the system. The local checks come
// before the event is sent and the local reversal after it. If the reversal fails, a second run
// finds the note already cancelled at the authority and completes the local part alone.
void TFrmConsultaNFe::CancelaNFe()
{
    // The cleaned text is what gets measured, sent and stored, so the limits of 15 and 255
    // characters apply to the same string that leaves the system.
    const QString motivo = textoEvento(EdMotivo->text());
    if (motivo.length() < 15) {
        erroNFe(QStringLiteral("Informe um motivo de cancelamento com no mínimo 15 caracteres."));
        EdMotivo->setFocus();
        return;
    }
    if (motivo.length() > 255) {
        erroNFe(QStringLiteral("Informe um motivo de cancelamento com no máximo 255 caracteres."));
        EdMotivo->setFocus();
        return;
    }
    // Held in an optional so that reset can end it before a message appears, while the returns
    // without a reset still end it on leaving.
    std::optional<core::Ampulheta> ampulheta(std::in_place);
    // In simulation the status is taken as "Cancelada", which skips both the deadline and the
    // event and leaves the local reversal.
    const QString status = simulaNFe() ? QStringLiteral("Cancelada")
                                       : servicosNFeCancelamento().ConsultarNFe(nota.dtemissao, nota.xml,
                                                                                QStringLiteral("Status"), nota.tpnf);
    vStatus = status;
    // Just two states may continue: "Autorizada", still to be cancelled at the authority, and
    // "Cancelada", where only the system lags behind. A status that begins with "Erro" ends with
    // no message from this method.
    if (status != QLatin1String("Autorizada") && status != QLatin1String("Cancelada")) {
        ampulheta.reset();
        if (!status.startsWith(QLatin1String("Erro")))
            ui::showMessage(QStringLiteral("Nota não cancelada: ") + status);
        return;
    }
    const bool autorizada = status == QLatin1String("Autorizada");
    if (autorizada && titulo() == kCancelamento) {
        const QString uf = empresaCampo("estado").toString().trimmed();
        // Integer division drops the started hour. With a limit of 24, a note issued 24 h 59 min
        // ago gives 24 and passes, while one issued 25 h ago is refused. The late cancellation
        // mode skips this test altogether.
        const qint64 horas = nota.dhemissao.secsTo(core::agoraServidor()) / 3600;
        if (horas > PrazoCancelamentoHoras(uf)) {
            ampulheta.reset();
            erroNFe(QStringLiteral("Data/Hora atual acima do Prazo permitido para ") + uf
                    + QStringLiteral("\rEntre em contato com seu Contador"));
            NFe->setFocus();
            return;
        }
    }
    CancelamentoNF canc(vNomeArq_);
    DM->Ctr.close();
    if (!canc.AbreOperacao(nota.nped, vTipoReg_))
        return;
    ampulheta.reset();
    // Checked before the event is sent: once the authority has cancelled the note, a local refusal
    // would leave the two records in disagreement.
    if (!canc.ChecaCancNF())
        return;
    // The reason typed on this form is handed over directly, so MotivoCancNF is not called as it
    // is in the cancellation by order.
    canc.Memo = motivo;
    if (titulo() == kCancExt)
        canc.Modo = kCancExt;
    // Sent just for a note that is still authorised. An exception here goes to the catch in
    // BtnOKClick, so Estorna does not run and the system's records stay as they were.
    if (autorizada)
        servicosNFeCancelamento().EvCancelaNFe(nota.nped, nota.xml, NFe->text().trimmed(), motivo);
    // Holds a value when the reversal failed and is empty on success.
    std::optional<CancelamentoNF::Falha> falha;
    {
        core::Ampulheta espera;
        falha = canc.Estorna();
    }
    if (falha) {
        // After an accepted event the message must say that the authority's side is done and at
        // which step the system stopped. Repeating works because the next status is "Cancelada"
        // and the event is not sent twice.
        if (autorizada && !falha->etapa.isEmpty())
            erroNFe(QStringLiteral("A nota foi cancelada na SEFAZ, mas o cancelamento no sistema não foi concluído: ")
                    + falha->etapa + QStringLiteral(". Repita o cancelamento para concluir."));
        else
            erroNFe(CancelamentoNF::MensagemFalha(*falha));
        return;
    }
    if (!autorizada) {
        ui::showMessage(QStringLiteral("Nota cancelada com sucesso!"));
        BtnEmail->setEnabled(true);
    }
}

// Cancels a "CE" coupon through a separate program, with nfiscal.statusnf as the channel between
// the two. This method writes 6 to ask, then waits for 7 (failed, with the reason in
// retorno_sefaz) or 8 (cancelled, with the answer there). The system's records are reversed only
// after an 8, and the status goes back to 0 at the end.
void TFrmConsultaNFe::CancelaSAT()
{
    const QString motivo = textoEvento(EdMotivo->text());
    if (motivo.length() < 15) {
        erroNFe(QStringLiteral("Informe um motivo de cancelamento com no mínimo 15 caracteres."));
        EdMotivo->setFocus();
        return;
    }
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // The destructor enables the buttons again on each way out, exceptions included. A new early
    // return therefore needs no code of its own for this.
    struct Reativa {
        TFrmConsultaNFe* f;
        ~Reativa()
        {
            f->BtnOK->setEnabled(true);
            f->BtnCancelar->setEnabled(true);
        }
    } reativa{this};
    db::Connection& c = DM->connection();
    CancelamentoNF canc(QStringLiteral("movcli"));
    DM->Ctr.close();
    if (!canc.AbreOperacao(nota.nped, QStringLiteral("C")))
        return;
    canc.Memo = motivo;
    // The note is already marked cancelled. If a cancellation record (op '0') with its number,
    // series and type exists, nothing remains to be done, otherwise only the local reversal is
    // run, without a request to the coupon program.
    if (nota.es == QLatin1String("C")) {
        if (c.scalar(QStringLiteral("select count(*) from ctr where op='0' and nf=? and serie=? and tpnf=?"),
                     {nota.nf, nota.serie, nota.tpnf})
                .toInt()
            > 0) {
            ui::showMessage(QStringLiteral("SAT já cancelado!"));
            return;
        }
        if (canc.ChecaCancNF() && canc.CancelaNF())
            ui::showMessage(QStringLiteral("SAT cancelado com sucesso!"));
        return;
    }
    const QString lerStatus = QStringLiteral("select statusnf, retorno_sefaz from nfiscal where nped=?");
    // Reads the row afresh on each call, because another program changes it. Returns -1 when the
    // row is missing, a value that matches none of the states handled below and so ends in the "no
    // answer" message.
    const auto leStatus = [&](QString& retorno) {
        QSqlQuery& q = c.select(lerStatus, {nota.nped});
        int s = -1;
        if (q.next()) {
            s = int(db::Field::toInt(q.value(0)));
            retorno = q.value(1).toString().trimmed();
        }
        q.finish();
        return s;
    };
    QString retorno;
    int status = leStatus(retorno);
    // A coupon the coupon program already cancelled (an earlier try that did not
    // finish here) is reversed with its answer, without a new request.
    if (status != 8) {
        // Whole minutes are compared, so a coupon 30 min 59 s old still passes and one of 31 min
        // is refused.
        if (nota.dhemissao.secsTo(core::agoraServidor()) / 60 > 30) {
            ui::showMessage(QStringLiteral("SAT emitido há mais de 30 minutos, não é mais possível cancelar!"));
            return;
        }
        if (!canc.ChecaCancNF())
            return;
        canc.Memo = motivo;
        // This write is the request itself, so the checks have to pass before it. From here on the
        // coupon program may act.
        c.exec(QStringLiteral("update nfiscal set statusnf=6 where nped=?"), {nota.nped});
        core::JanelaStatus janela(this);
        janela->Status(QStringLiteral("Aguardando cancelamento..."), QStringLiteral("SAT - Cupom Fiscal Eletrônico"));
        janela->Mostra();
        QElapsedTimer relogio;
        relogio.start();
        // A local event loop keeps the timer and the status window alive during the wait. User
        // input is excluded when it runs, so clicks and keys cannot start another action halfway.
        QEventLoop espera;
        QTimer timer;
        int segundos = 0;
        // Each tick rereads the status and leaves the loop as soon as it is no longer 6 or the
        // time in EsperaSAT has passed. The number shown counts ticks, so it equals seconds only
        // while IntervaloSAT is one second.
        QObject::connect(&timer, &QTimer::timeout, &espera, [&] {
            ++segundos;
            janela->Status(QStringLiteral("Aguardando cancelamento... ") + QString::number(segundos));
            status = leStatus(retorno);
            if (status != 6 || relogio.elapsed() >= EsperaSAT)
                espera.quit();
        });
        timer.start(IntervaloSAT);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        timer.stop();
        janela->hide();
    } else {
        // Checks repeated for the reversal that did not finish.
        if (!canc.ChecaCancNF())
            return;
        canc.Memo = motivo;
    }
    // The request failed. Status 0 withdraws it, so the coupon counts as valid again and a new
    // attempt can be made.
    if (status == 7) {
        c.exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {nota.nped});
        ui::showMessage(QStringLiteral("Erro ao cancelar o SAT! \r") + retorno);
        return;
    }
    // Mostly a timeout with the row still at 6. The row is left as it is, so if the program
    // answers 8 later, the next attempt goes directly to the reversal.
    if (status != 8) {
        ui::showMessage(QStringLiteral("O programa do SAT não respondeu ao cancelamento. Verifique o programa e repita a"
                                       " operação."));
        return;
    }
    // The cancellation coupon's number on the new record, and the row back to 0, with
    // the reversal or not at all.
    const int numeroCanc = retorno.mid(31, 6).toInt();
    // Copied to a local so that the lambda below captures plain values and does not depend on the
    // form's nota.
    const int nped = nota.nped;
    // Handed over to be run by CancelaNF with its own connection, where registro is the number of
    // the new cancellation record. Running these updates here instead would separate them from the
    // reversal they belong to.
    canc.seguimento = [numeroCanc, nped](db::Connection& conexao, int registro) {
        conexao.exec(QStringLiteral("update ctr set nf=? where nped=?"), {numeroCanc, registro});
        conexao.exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {nped});
    };
    canc.etapaSeguimento = QStringLiteral("Nota Fiscal");
    if (!canc.CancelaNF())
        return;
    const QString pastaSAT = QDir(empresaCampo("dirnfe").toString().trimmed())
                                 .filePath(QStringLiteral("SAT") + core::principal().vSerieSAT);
    const QString mes = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    // The sale file is named by the note's xml value and the cancellation file by the answer in
    // retorno, each in the folder of the current month.
    const QString venda = QDir(pastaSAT).filePath(QStringLiteral("VENDAS/") + mes + QStringLiteral("/AD") + nota.xml
                                                  + QStringLiteral(".xml"));
    const QString cancelamento = QDir(pastaSAT).filePath(QStringLiteral("CANCELAMENTOS/") + mes + QStringLiteral("/ADC")
                                                         + retorno + QStringLiteral(".xml"));
    // By now the cancellation is recorded. A printing failure changes the message and undoes
    // nothing.
    if (servicosNFeCancelamento().ImprimirSAT(venda, QStringLiteral("Canc"), cancelamento))
        ui::showMessage(QStringLiteral("SAT cancelado com sucesso!"));
    else
        ui::showMessage(QStringLiteral("SAT cancelado, mas ocorreu um problema na impressão"));
}

// Voids a range of unused numbers. The fields are validated first, then the range is compared with
// the system's own records, and only a range free of conflicts goes to the service. This method
// writes no record of the voiding itself.
void TFrmConsultaNFe::InutilizaNFe()
{
    const QString tipo = cmbxTPNF->currentText();
    const QString serie = SerieNFe->currentText().trimmed();
    bool okIni = false, okFim = false;
    const int inicio = NFe->text().trimmed().toInt(&okIni);
    const int fim = NFinal->text().trimmed().toInt(&okFim);
    const QString motivo = textoEvento(EdMotivo->text());
    if (tipo.isEmpty()) {
        erroNFe(QStringLiteral("Informe o Tipo de Nota."));
        cmbxTPNF->setFocus();
        return;
    }
    if (serie.isEmpty()) {
        erroNFe(QStringLiteral("Informe a série desejada."));
        SerieNFe->setFocus();
        return;
    }
    if (!okIni || inicio < 1) {
        erroNFe(QStringLiteral("Informe um número válido de Início da faixa desejada."));
        NFe->setFocus();
        return;
    }
    // The range may be a single number, such as 120 to 120, but it cannot run backwards or exceed
    // nine digits.
    if (!okFim || fim < inicio || fim > 999999999) {
        erroNFe(QStringLiteral("Informe um número válido de final da faixa desejada."));
        NFinal->setFocus();
        return;
    }
    if (motivo.length() < 15 || motivo.length() > 255) {
        erroNFe(motivo.length() < 15 ? QStringLiteral("Informe o motivo da inutilização com no mínimo 15 caracteres.")
                                     : QStringLiteral("Informe o motivo da inutilização com no máximo 255 caracteres."));
        EdMotivo->setFocus();
        return;
    }
    std::optional<core::Ampulheta> ampulheta(std::in_place);
    db::Connection& c = DM->connection();
    const QString filial = core::principal().vFilial;
    // One number already voided rejects the whole range: with 105 recorded, 100 to 110 is refused.
    if (c.scalar(QStringLiteral("select count(*) from nfinutil where filial=? and serie=? and nf between ? and ?"),
                 {filial, serie, inicio, fim})
            .toInt()
        > 0) {
        ampulheta.reset();
        erroNFe(QStringLiteral("Número já consta como inutilizado no sistema"));
        return;
    }
    QSqlQuery& q = c.select(QStringLiteral("select coalesce(statusnf,0) from nfiscal where nossanf=? and tpnf=? and serie=?"
                                           " and filial=? and nf between ? and ?"),
                            {true, tipo, serie, filial, inicio, fim});
    bool autorizada = false, naoAutorizada = false;
    // Sorts the own notes in the range into two flags: status 0, or null through coalesce, counts
    // as authorised and any other status as not authorised. The whole result is read because both
    // kinds can occur.
    while (q.next())
        (q.value(0).toInt() == 0 ? autorizada : naoAutorizada) = true;
    q.finish();
    if (autorizada || naoAutorizada) {
        ampulheta.reset();
        // When both kinds are present the authorised ones decide the message, since their numbers
        // cannot be voided by any routine, while the others have a routine of their own.
        erroNFe(autorizada ? QStringLiteral("Existem notas autorizadas no sistema dentro da faixa informada.\rNão é"
                                            " possível inutilizar estas notas.")
                           : QStringLiteral("Existem notas NÃO autorizadas no sistema dentro da faixa informada.\rUtilize"
                                            " a rotina de Notas não Autorizadas para inutilizar sua numeração."));
        NFinal->setFocus();
        return;
    }
    try {
        // The year comes from the server's clock, and the document model is 55 for "NE" and 65 for
        // the other type.
        servicosNFeCancelamento().InutilizarNFe(empresaCampo("cgc").toString().trimmed(), motivo, serie,
                                                core::agoraServidor().date().year(),
                                                tipo == QLatin1String("NE") ? 55 : 65, inicio, fim);
    } catch (const std::exception&) {
        // The service reports its own outcome.
    }
}

// Issues a correction letter for the note found: validates the text, takes the next sequence
// number, sends the event and records it. The row is inserted after the sending, so a refused
// letter leaves no trace and its number stays free.
void TFrmConsultaNFe::CartaCorrecao()
{
    const QString correcao = textoEvento(MemoObs->toPlainText());
    if (correcao.length() < 15 || correcao.length() > 1000) {
        erroNFe(correcao.length() < 15 ? QStringLiteral("Informe a correção com no mínimo 15 caracteres.")
                                       : QStringLiteral("Informe a correção com no máximo 1000 caracteres."));
        MemoObs->setFocus();
        return;
    }
    // vSeq was set by leCartas during the search. A value above 0 means that the note already has
    // a letter, so a further one is confirmed first.
    if (vSeq > 0
        && ui::ui().message(kAtencaoNFe,
                            QStringLiteral("Você irá gerar uma NOVA Carta de Correção com este texto. Continuar?"),
                            ui::Icon::Question, ui::Yes | ui::No)
            != ui::Yes) {
        MemoObs->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    db::Connection& c = DM->connection();
    const QString chave = nota.chave();
    // The note's own letters, by its key: two notes of one number in two series keep
    // their sequences apart, and a failed send takes no number.
    const int seq = c.scalar(QStringLiteral("select coalesce(max(seq),0) from cce where filial=? and xml like ?"),
                             {core::principal().vFilial, QString(chave + QStringLiteral("%"))})
                        .toInt()
        + 1;
    // The sequence is padded to two digits: number 3 gives the key followed by "03-CCE". The name
    // has to begin with the key, because the searches by "like" on cce.xml depend on it.
    const QString nome = chave + QString::number(seq).rightJustified(2, QLatin1Char('0')) + QStringLiteral("-CCE");
    const QDate hoje = core::agoraServidor().date();
    // A file with this name shows that the letter was already registered although its row is
    // missing. In that case the event is not sent again and the row alone is written.
    const bool registrada = QFileInfo::exists(QDir(pastaNFe(hoje)).filePath(nome + QStringLiteral(".XML")));
    if (!registrada && !simulaNFe()
        && !servicosNFeCancelamento().EvCartaCorrecao(nota.xml, NFe->text().trimmed(), QString::number(seq), correcao))
        return;
    // The server's date is stored at midnight. It is also the date from which e-mail later derives
    // the month folder of the letter.
    c.exec(QStringLiteral("insert into cce (filial, nf, seq, dtemissao, cliforn, tipo, correcao, xml)"
                          " values (?,?,?,?,?,?,?,?)"),
           {core::principal().vFilial, nota.nf, seq, QDateTime(hoje, QTime(0, 0)), nota.cliforn, vTipoReg_, correcao,
            nome});
    // Reads the letters again so that e-mail and PDF refer to the new one. This still works here
    // because BtnOKClick clears nota only after this method returns.
    leCartas();
    BtnEmail->setEnabled(true);
}

// Mails the last correction letter or the cancellation, depending on the title. It relies on the
// copies made by the search and by leCartas, so it still has its data after OK has cleared nota.
void TFrmConsultaNFe::BtnEmailClick()
{
    const QString numero = NFe->text().trimmed();
    if (titulo() == kCarta) {
        const QString arq = QDir(pastaNFe(dtCarta_)).filePath(xmlCarta_);
        servicosNFeCancelamento().EmailCarta(xmlCarta_, arq, emailParte_, numero, serieEmail_, correcaoCarta_, nomeParte_,
                                             dtCarta_);
        return;
    }
    servicosNFeCancelamento().EmailCanc(xmlEmail_, emailParte_, numero, serieEmail_, nomeParte_, dtEmail_);
}

// Prints the last letter by its recorded name, or the cancellation by a name made of the first 44
// characters of the note's xml value, its access key, plus "-Canc".
void TFrmConsultaNFe::BtnPDFClick()
{
    const bool carta = titulo() == kCarta;
    const bool ok = carta ? servicosNFeCancelamento().ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"),
                                                                    xmlCarta_, dtCarta_)
                          : servicosNFeCancelamento().ImprimeEvento(QStringLiteral("Imprimir"),
                                                                    QStringLiteral("Cancelamento"),
                                                                    xmlEmail_.left(44) + QStringLiteral("-Canc"), dtEmail_);
    if (!ok)
        ui::showMessage(QStringLiteral("Não foi possível imprimir o PDF"));
}

void TFrmConsultaNFe::BtnCancelarClick()
{
    // An import interrupted in this mode leaves nothing half-applied on the way out.
    if (titulo() == kChaveAcesso && DM->connection().inTransaction())
        DM->connection().rollback();
    close();
}

} // namespace nvx::invoicing
