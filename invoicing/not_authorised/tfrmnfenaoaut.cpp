/*
 * Lists the current branch's fiscal notes whose statusnf is 9 and lets the user view, query,
 * issue, deny, void, recover or cancel the selected one. AbreLista fills two parallel vectors, NFE
 * and Nomes, and the grid model reads straight from them, so the current grid row is also the
 * index of the note being worked on. The action handlers start with confere, which requires a
 * selected row and applies the rule for that action and kind of note. Issuing, denying and voiding
 * also go through perguntaStatus, which decides from the document's status whether the step may go
 * on. Actions that settle a note reload the list afterwards, because the vectors are the screen's
 * only copy of the rows.
 */
#include "invoicing/not_authorised/tfrmnfenaoaut.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/sistema/tratadorexcecoes.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/not_authorised/carreganfe.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/not_authorised/tfrmmsgrecuperanfe.h"
#include "invoicing/not_authorised/tfrmvisxml.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"
#include "core/bib/bib_lookups.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace nvx::invoicing {

namespace {

using core::DM;

const QString kAtencaoNaoAut = QStringLiteral("Atenção!");

// Buttons sit at fixed positions 92 pixels apart (8, 100, 192 and so on), 88 wide with a gap of 4,
// so a new one means shifting those to its right. Auto-default is off so that Enter in a dialog
// does not press one of these actions.
QPushButton* botaoNaoAut(QWidget* pai, const char* nome, const char* texto, const char* dica, int left)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, 0, dica);
    b->setAutoDefault(false);
    b->setGeometry(left, 8, 88, 25);
    return b;
}

// Read from the database at each call, so a change to the flag takes effect without reopening the
// screen. A null value converts to false.
bool simulaNaoAut()
{
    return DM->connection().scalar(QStringLiteral("select simulanfe from base")).toBool();
}

// Root folder for the XML files of the current branch. Callers append the month folder or the SAT
// folder themselves.
QString dirNFe()
{
    return DM->connection()
        .scalar(QStringLiteral("select dirnfe from empresa where filial=?"), {core::principal().vFilial})
        .toString()
        .trimmed();
}

} // namespace

// The list's rows as the grid shows them, read from the screen's vectors.
class TFrmNFENAOAUT::Modelo : public QAbstractTableModel {
public:
    // The form is both the Qt parent, which deletes the model, and the source of the rows. The
    // model keeps no copy, so any change to NFE or Nomes must be followed by recarrega.
    explicit Modelo(TFrmNFENAOAUT& f) : QAbstractTableModel(&f), f_(f) {}
    // A valid parent means a cell is being asked for children; a flat table answers zero.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(f_.NFE.size()); }
    // The nine columns must stay in step with the switch in data and with titulos in headerData.
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (papel != Qt::DisplayRole || !i.isValid())
            return {};
        // The same row number indexes NFE here and Nomes in column 2, so both vectors must have
        // equal length and order.
        const NotaNaoAutorizada& n = f_.NFE[std::size_t(i.row())];
        switch (i.column()) {
        case 0: return n.dtemissao.toString(QStringLiteral("dd/MM/yyyy"));
        case 1: return n.tpnf;
        case 2: return f_.Nomes[std::size_t(i.row())];
        case 3: return n.nped;
        case 4: return n.nf;
        case 5: return n.serie;
        case 6: return formatMoney(n.vlcontabil);
        case 7: return n.es;
        // Column 8, the last one, lands here.
        default: return n.natop;
        }
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        // These are byte strings with accented letters, hence the fromUtf8 conversion below. Their
        // order is the column order.
        static const char* const titulos[] = {"Data", "Tipo", "Nome", "Pedido", "NFiscal", "Serie", "Valor", "ES",
                                              "Natureza da Operação"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < 9)
            return QString::fromUtf8(titulos[secao]);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    // The reset makes the view read the row count again and also drops its current index, which is
    // why AbreLista selects a row afterwards.
    void recarrega()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TFrmNFENAOAUT& f_;
};

TFrmNFENAOAUT::TFrmNFENAOAUT(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmNFENAOAUT"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    LblProcesso->setText(QStringLiteral("Notas Não Autorizadas"));
    resize(1000, 520);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    modelo_ = new Modelo(*this);
    Grid->setModel(modelo_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setVisible(false);
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para Visualizar"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setToolTip(QStringLiteral("Observações da nota"));
    DBMemo1->setFixedHeight(70);
    // The cast relies on the base form having installed a QVBoxLayout. Grid and memo go in after
    // the layout's first item, and the stretch of 1 gives the spare height to the grid, while the
    // memo stays at 70 pixels.
    auto* corpo = static_cast<QVBoxLayout*>(layout());
    corpo->insertWidget(1, Grid, 1);
    corpo->insertWidget(2, DBMemo1);

    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnVis->setToolTip(QStringLiteral("Visualizar Nota"));
    BtnImp->setText(QStringLiteral("&Emitir"));
    BtnImp->setToolTip(QStringLiteral("Emitir/Imprimir Nota/Cupom"));
    BtnSair->setToolTip(QStringLiteral("Sair da Rotina"));
    BtnVis->setGeometry(8, 8, 88, 25);
    BtnConsulta = botaoNaoAut(Panel1, "BtnConsulta", "&Consultar", "Consultar Nota", 100);
    BtnXML = botaoNaoAut(Panel1, "BtnXML", "&XML", "Ver o conteúdo do XML da  Nota Fiscal", 192);
    BtnImp->setGeometry(284, 8, 88, 25);
    BtnDenegar = botaoNaoAut(Panel1, "BtnDenegar", "&Denegar", "Considerar NFe Denegada", 376);
    BtnRecuperarXML = botaoNaoAut(Panel1, "BtnRecuperarXML", "&Recuperar", "Recuperar NFe", 468);
    BtnInutiliza = botaoNaoAut(Panel1, "BtnInutiliza", "Inutilizar", "Inutilizar NFe/NFCe", 560);
    BtnCancSAT = botaoNaoAut(Panel1, "BtnCancSAT", "Canc SAT", "Cancelar CFe SAT", 652);
    btnAtualizar = botaoNaoAut(Panel1, "btnAtualizar", "&Atualizar", "Atualizar lista", 744);
    BtnSair->setGeometry(836, 8, 88, 25);

    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnConsulta, [this] { BtnConsultaClick(); });
    Liga(BtnXML, [this] { BtnXMLClick(); });
    Liga(BtnDenegar, [this] { BtnDenegarClick(); });
    Liga(BtnInutiliza, [this] { BtnInutilizaClick(); });
    Liga(BtnRecuperarXML, [this] { BtnRecuperarXMLClick(); });
    Liga(BtnCancSAT, [this] { BtnCancSATClick(); });
    Liga(btnAtualizar, [this] { btnAtualizarClick(); });
    // A double click does the same as the view button; the argument is ignored by BtnVisClick.
    connect(Grid, &QTableView::doubleClicked, this, [this] { core::Protegido([this] { BtnVisClick(Grid); }); });
    // The selection model is created by setModel, so this connection has to come after it. Setting
    // another model later would leave the connection on the old selection model.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraRetorno(); });
    // Runs last because it loads the list, which needs the grid, the memo and the model in place.
    FormCreate();
}

TFrmNFENAOAUT::~TFrmNFENAOAUT() = default;

void TFrmNFENAOAUT::FormCreate()
{
    AbreLista();
}

// AuxPed belongs to the shared data module, not to this form, so it would stay open after the
// window is gone if it were not closed here.
void TFrmNFENAOAUT::FormClose()
{
    if (DM->AuxPed.active())
        DM->AuxPed.close();
}

void TFrmNFENAOAUT::closeEvent(QCloseEvent* event)
{
    FormClose();
    TFrmModFiltro::closeEvent(event);
}

// Builds a fresh helper at each call with the branch in force at that moment; nothing is carried
// from one call to the next.
AcoesNaoAutorizada TFrmNFENAOAUT::acoes() const
{
    return AcoesNaoAutorizada(DM->connection(), core::principal().vFilial);
}

// Reloads the rows and tries to keep the user on the same note. The join turns the note's party
// kind into the registry's letter, CL into C and FF into F; a party that is not found still leaves
// its note in the list, with an empty name.
void TFrmNFENAOAUT::AbreLista()
{
    // Taken before the vectors are cleared, because Atual() reads from them. Zero stands for no
    // selection.
    const int nped = Atual() ? Atual()->nped : 0;
    NFE.clear();
    Nomes.clear();
    // The party's name comes with the list, by the registry row of the note's kind.
    QSqlQuery& q = DM->connection().select(
        QStringLiteral("select n.nped, n.nf, n.serie, n.tpnf, n.es, n.cliforn, n.tipocf, n.xml, n.retorno_sefaz,"
                       " n.natop, n.dtemissao, n.vlcontabil, p.nome from nfiscal n left join cliforn p"
                       " on p.codigo=n.cliforn and p.tipo=case n.tipocf when 'CL' then 'C' when 'FF' then 'F' else 'X' end"
                       " where n.statusnf=9 and n.filial=? order by n.dtemissao, n.nf, n.nped"),
        {core::principal().vFilial});
    // Values are read by position, so the order of the select list and the indexes 0 to 12 must
    // change together.
    while (q.next()) {
        NotaNaoAutorizada n;
        n.nped = int(db::Field::toInt(q.value(0)));
        n.nf = int(db::Field::toInt(q.value(1)));
        n.serie = q.value(2).toString().trimmed();
        n.tpnf = q.value(3).toString().trimmed();
        n.es = q.value(4).toString().trimmed();
        n.cliforn = q.value(5).toString().trimmed();
        n.tipocf = q.value(6).toString().trimmed();
        n.xml = q.value(7).toString().trimmed();
        n.retorno = q.value(8).toString().trimmed();
        n.natop = q.value(9).toString().trimmed();
        n.dtemissao = q.value(10).toDate();
        n.vlcontabil = q.value(11).toDouble();
        NFE.push_back(n);
        // Pushed in the same pass as NFE to keep the two vectors aligned. The name is cut to 50
        // characters.
        Nomes.push_back(q.value(12).toString().trimmed().left(50));
    }
    // q refers to a query object held elsewhere, so its result has to be released explicitly
    // rather than by leaving the scope.
    q.finish();
    modelo_->recarrega();
    // Falls back to the first row when the former note is gone. With 101, 102 and 103 listed and
    // 102 selected, a reload without 102 selects 101; a reload that still has it selects 102
    // again, wherever it now stands.
    int atual = NFE.empty() ? -1 : 0;
    for (int r = 0; r < int(NFE.size()); ++r)
        if (NFE[std::size_t(r)].nped == nped)
            atual = r;
    SelecionaLinha(atual);
    // Needed for the empty list: no row is selected then, so the row-change signal cannot be
    // relied on to clear the memo.
    mostraRetorno();
}

// Gives -1 both before the grid exists and when it has no current cell, since an invalid index
// reports row -1.
int TFrmNFENAOAUT::LinhaAtual() const
{
    return Grid ? Grid->currentIndex().row() : -1;
}

// A negative row, as AbreLista passes for an empty list, leaves the selection untouched.
void TFrmNFENAOAUT::SelecionaLinha(int linha)
{
    if (linha >= 0)
        Grid->setCurrentIndex(modelo_->index(linha, 0));
}

// Returns a pointer into NFE, or null when no row is selected. AbreLista refills that vector, so
// the pointer must not be used after a reload; handlers that need the note for longer take a copy.
const NotaNaoAutorizada* TFrmNFENAOAUT::Atual() const
{
    const int r = LinhaAtual();
    return r >= 0 && r < int(NFE.size()) ? &NFE[std::size_t(r)] : nullptr;
}

void TFrmNFENAOAUT::mostraRetorno()
{
    DBMemo1->setPlainText(Atual() ? Atual()->retorno : QString());
}

QString TFrmNFENAOAUT::SelecionaCF() const
{
    return Atual() ? Atual()->letra() : QString();
}

// Stores the kind of the selected note and the name shown to the user: NE gives NFe, CE gives SAT
// and anything else, including no selection, gives NFCe. BtnImpClick uses the stored vTipoNF in
// its refusal message.
QString TFrmNFENAOAUT::AchaTipoNF()
{
    vTpNF = Atual() ? Atual()->tpnf : QString();
    vTipoNF = vTpNF == QLatin1String("NE") ? QStringLiteral("NFe")
        : vTpNF == QLatin1String("CE")     ? QStringLiteral("SAT")
                                           : QStringLiteral("NFCe");
    return vTipoNF;
}

// Gate for the handlers. After it returns true, Atual() is not null and vTipoNF matches the
// selected note. Without a selection it returns false silently; when the rule refuses the action,
// the text from RecusaDaAcao is shown.
bool TFrmNFENAOAUT::confere(const QString& acao)
{
    const NotaNaoAutorizada* n = Atual();
    if (!n)
        return false;
    const QString recusa = RecusaDaAcao(acao, n->tpnf, n->es);
    if (!recusa.isEmpty()) {
        ui::error(recusa);
        return false;
    }
    AchaTipoNF();
    return true;
}

// Works out a status text for the selected note and lets StatusPermite judge it for the action.
// Requires a selected row, as *Atual() is used unchecked.
bool TFrmNFENAOAUT::perguntaStatus(AcaoStatus acao)
{
    const NotaNaoAutorizada& n = *Atual();
    ServicosNFeCancelamento& s = servicosNFeCancelamento();
    if (!s.ServicoNFeAtivo(n.tpnf))
        return false;
    QString resposta;
    // The order of the branches matters. Simulation comes first and answers with the status that
    // suits the action, so ConsultarNFe is not called. Next, a stored reply that already says
    // "denegada" is enough to deny, and a note without an XML name counts as "Inexistente" when
    // issuing or voiding. The remaining cases are queried; denying a note with no XML name is one
    // of them.
    if (simulaNaoAut())
        resposta = acao == AcaoStatus::Denegar ? QStringLiteral("Denegada") : QStringLiteral("Inexistente");
    else if (acao == AcaoStatus::Denegar && n.retorno.contains(QLatin1String("denegada"), Qt::CaseInsensitive))
        resposta = QStringLiteral("Denegada");
    else if (acao != AcaoStatus::Denegar && n.xml.isEmpty())
        resposta = QStringLiteral("Inexistente");
    else
        resposta = s.ConsultarNFe(n.dtemissao, n.xml,
                                  acao == AcaoStatus::Emitir    ? QStringLiteral("Emitir")
                                      : acao == AcaoStatus::Denegar ? QStringLiteral("Denegar")
                                                                    : QStringLiteral("Inutilizar"),
                                  n.tpnf);
    QString mensagem;
    if (StatusPermite(acao, resposta, mensagem))
        return true;
    // When issuing, a failed query is not final: the user may go on, with No as the default
    // button. For the other actions the same answer ends in the refusal below.
    if (acao == AcaoStatus::Emitir && resposta == QStringLiteral("Erro - NFe não carregada"))
        return ui::ui().message(kAtencaoNaoAut,
                                QStringLiteral("Não foi possível consultar a Nota\rTentar emitir mesmo assim?"),
                                ui::Icon::Question, ui::Yes | ui::No, ui::No)
            == ui::Yes;
    if (!mensagem.isEmpty())
        ui::error(mensagem);
    return false;
}

// Called at the end of a handler, after any reload. The constructor does not call it, so a screen
// opened on an empty list stays open. close() passes through closeEvent and so runs FormClose.
void TFrmNFENAOAUT::fechaSeVazia()
{
    if (NFE.empty())
        close();
}

// Requires a selected row. The note is handed over before AbreLista, which empties the vector it
// lives in.
void TFrmNFENAOAUT::RetiraNota(bool denegada)
{
    acoes().RetiraNota(*Atual(), denegada);
    AbreLista();
}

void TFrmNFENAOAUT::BtnConsultaClick()
{
    if (!confere(QStringLiteral("Consultar")))
        return;
    const NotaNaoAutorizada& n = *Atual();
    if (!servicosNFeCancelamento().ServicoNFeAtivo(n.tpnf))
        return;
    servicosNFeCancelamento().ConsultarNFe(n.dtemissao, n.xml, QStringLiteral("Consulta"), n.tpnf);
}

void TFrmNFENAOAUT::BtnXMLClick()
{
    if (!confere(QStringLiteral("XML")))
        return;
    const NotaNaoAutorizada& n = *Atual();
    const QString mes = n.dtemissao.toString(QStringLiteral("yyyyMM"));
    // A note dated 05/03/2024 is looked up in the folder 202403 under the branch's root.
    const QString arquivo = QDir(QDir(dirNFe()).filePath(mes)).filePath(n.xml);
    // The stored name is a plain file name of the month folder, nothing more.
    const bool simples = !n.xml.isEmpty() && !n.xml.contains(u'/') && !n.xml.contains(u'\\')
        && !n.xml.contains(QLatin1String(".."));
    QFile f(arquivo);
    // The name test comes first, so a name with a separator or ".." is refused without opening
    // anything. It gives the same error as a missing file.
    if (!simples || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(QStringLiteral("Arquivo XML não encontrado: ") + arquivo).toStdString());
    TFrmVisXML vis(this);
    // LinhaAtual is a valid index here because confere has found a selected row and nothing has
    // reloaded the list since.
    vis.NomeNFe->setText(Nomes[std::size_t(LinhaAtual())]);
    vis.NumNFe->setText(QString::number(n.nf));
    vis.ValorNFe->setText(formatMoney(n.vlcontabil));
    vis.Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    vis.showModal();
}

void TFrmNFENAOAUT::BtnDenegarClick()
{
    if (!confere(QStringLiteral("Denegar")))
        return;
    if (ui::ui().message(kAtencaoNaoAut,
                         QStringLiteral("Ao utilizar esta opção, o sistema irá:\r1. Gravar esta Nota Fiscal como DENEGADA.\r"
                                        "2. Liberar o(s) pedido(s) para nova emissão ou cancelamento.\rConfirma a operação?"),
                         ui::Icon::Warning, ui::Yes | ui::No, ui::No)
        != ui::Yes)
        return;
    // A named local, so it lives through the check, the status question and the removal, until the
    // handler returns.
    const AcaoNaNota acao(DM->connection(), Atual()->nped);
    // No result is looked at, so only an exception from this call can stop the action here.
    acoes().ConfereListada(Atual()->nped);
    // A note whose number is already voided is taken off without asking for its status; only
    // otherwise must perguntaStatus confirm the denial before the note is removed as denied.
    if (acoes().JaInutilizada(*Atual()))
        RetiraNota();
    else if (perguntaStatus(AcaoStatus::Denegar))
        RetiraNota(true);
    fechaSeVazia();
}

void TFrmNFENAOAUT::BtnInutilizaClick()
{
    if (!confere(QStringLiteral("Inutilizar")))
        return;
    if (ui::ui().message(kAtencaoNaoAut,
                         QStringLiteral("Ao utilizar esta opção, o sistema irá:\r1. Inutilizar número da NFe/NFCe.\r"
                                        "2. Retirar o número de NFe/NFCe deste pedido.\r3. Liberar o(s) pedido(s) para nova"
                                        " emissão ou cancelamento.\rConfirma a operação?"),
                         ui::Icon::Warning, ui::Yes | ui::No, ui::Yes)
        != ui::Yes)
        return;
    // Copied so that the values stay valid whatever happens to the list while the steps below run.
    const NotaNaoAutorizada n = *Atual();
    const AcaoNaNota acao(DM->connection(), n.nped);
    acoes().ConfereListada(n.nped);
    // A number the authority voided earlier but that was not taken off goes now.
    if (acoes().JaInutilizada(n)) {
        RetiraNota();
        return;
    }
    // Reached only for a number not yet voided. A refusal leaves the note in the list.
    if (!perguntaStatus(AcaoStatus::Inutilizar))
        return;
    const QString cnpj = DM->connection()
                             .scalar(QStringLiteral("select cgc from empresa where filial=?"), {core::principal().vFilial})
                             .toString()
                             .trimmed();
    bool inutilizada = false;
    try {
        // Voids only this note's number, which is given for both of the last two arguments: note
        // 123 is passed as 123 and 123. Kind NE goes out as model 55, any other as model 65.
        inutilizada = servicosNFeCancelamento().InutilizarNFe(cnpj, QStringLiteral("Nota fiscal inutilizada pelo sistema"),
                                                              n.serie, core::agoraServidor().date().year(),
                                                              n.tpnf == QLatin1String("NE") ? 55 : 65, n.nf, n.nf);
    } catch (const std::exception& e) {
        // A failed request is reported and the note stays listed with its number, so the user can
        // try again.
        ui::error(QString::fromUtf8(e.what()));
        return;
    }
    // The row is removed only after the request has succeeded. The other way round, a failure
    // would leave a number that is not voided and no longer listed.
    if (inutilizada)
        RetiraNota();
}

void TFrmNFENAOAUT::BtnRecuperarXMLClick()
{
    if (!confere(QStringLiteral("Recuperar")))
        return;
    {
        // The inner block destroys the prompt before the recovery starts.
        TFrmMsgRecuperaNFe prompt(this);
        if (prompt.showModal() != ui::mrOk)
            return;
    }
    // A copy, because the recovery window and the reload come between reading the note and the end
    // of the handler.
    const NotaNaoAutorizada n = *Atual();
    if (n.xml.isEmpty()) {
        ui::showMessage(QStringLiteral("A NFe não possui XML. Verifique"));
        return;
    }
    Bib::AbreCliforn(n.letra(), n.cliforn);
    bool recuperada = false;
    {
        TFrmConsultaNFe consulta(this);
        recuperada = consulta.RecuperaXML(n.xml, n.tpnf, QString::number(n.nf), n.serie, n.dtemissao);
    }
    // Only a successful recovery marks the note as authorised, and the reload then reads the
    // changed data. A failed one leaves both the database and the list as they were.
    if (recuperada) {
        acoes().MarcaAutorizada(n, QStringLiteral("Nota fiscal recuperada em Notas não autorizadas"));
        AbreLista();
    }
    fechaSeVazia();
}

void TFrmNFENAOAUT::BtnCancSATClick()
{
    if (!confere(QStringLiteral("CancSAT")))
        return;
    const NotaNaoAutorizada n = *Atual();
    // A coupon whose sale file the coupon program wrote was issued after all: it is
    // cancelled as an issued coupon.
    const QString pastaSAT = QDir(dirNFe()).filePath(QStringLiteral("SAT") + core::principal().vSerieSAT);
    // With vSerieSAT 12, a date in March 2024 and an xml value of 77, the file looked for is
    // SAT12/VENDAS/202403/AD77.xml under the branch's root.
    const QString venda = QDir(pastaSAT).filePath(QStringLiteral("VENDAS/") + n.dtemissao.toString(QStringLiteral("yyyyMM"))
                                                  + QStringLiteral("/AD") + n.xml + QStringLiteral(".xml"));
    if (!n.xml.isEmpty() && QFileInfo::exists(venda)) {
        ui::error(QStringLiteral("O cupom SAT foi emitido. Utilize Cancelar NF-e/NFC-e/SAT."));
        return;
    }
    core::Ampulheta ampulheta;
    CancelamentoNF canc(QStringLiteral("movcli"));
    DM->Ctr.close();
    // Both checks must pass before anything is reversed; || stops at the first that fails, so
    // ChecaCancNF runs only on an opened operation.
    if (!canc.AbreOperacao(n.nped, QStringLiteral("C")) || !canc.ChecaCancNF())
        return;
    // Copied into a local so that the callback below can capture it by value, along with the note.
    // The callback works on the connection it is given, not on the form's, which lets the removal
    // take part in the reversal.
    const QString filial = core::principal().vFilial;
    // The coupon's row goes with the reversal, or neither does.
    canc.seguimento = [n, filial](db::Connection& conexao, int) { AcoesNaoAutorizada(conexao, filial).RetiraNota(n); };
    canc.etapaSeguimento = QStringLiteral("Nota Fiscal");
    // Has to come after seguimento and etapaSeguimento are set, as both belong to this run.
    canc.CancelaNF();
    AbreLista();
}

void TFrmNFENAOAUT::btnAtualizarClick()
{
    AbreLista();
}

void TFrmNFENAOAUT::BtnVisClick(QObject*)
{
    if (!confere(QStringLiteral("Visualizar")))
        return;
    core::Ampulheta ampulheta;
    // Carga is a member, so the loaded note outlives this handler. Each view or issue replaces the
    // previous one.
    Carga = std::make_unique<CarregaNFe>(DM->connection(), core::principal().vFilial);
    Carga->Carrega(*Atual(), QStringLiteral("Visualizar"));
    servicosNaoAutorizadas().VisualizaPedido(*Carga);
}

// Issues the selected note. Coupons (CE) take a short path of their own; other kinds are checked,
// turned into XML, sent, and their reply is stored whether accepted or refused.
void TFrmNFENAOAUT::BtnImpClick()
{
    if (!confere(QStringLiteral("Emitir")))
        return;
    const NotaNaoAutorizada n = *Atual();
    ServicosNFeCancelamento& s = servicosNFeCancelamento();
    ServicosNaoAutorizadas& e = servicosNaoAutorizadas();
    // Held in an optional so that it can be ended before a dialog opens and started again for the
    // work that follows. An early return ends it as well.
    std::optional<core::Ampulheta> ampulheta(std::in_place);
    Carga = std::make_unique<CarregaNFe>(DM->connection(), core::principal().vFilial);
    if (n.tpnf == QLatin1String("CE")) {
        if (!Carga->Carrega(n, QStringLiteral("Emitir")))
            return;
        // The coupon path asks no status and gets no reply to record here: the note is loaded,
        // handed over, issued, and the list is read again.
        acoes().EntregaSAT(n);
        e.EmitirSAT(n.nped);
        AbreLista();
        fechaSeVazia();
        return;
    }
    // A note another workstation settles meanwhile is not issued again.
    const AcaoNaNota acao(DM->connection(), n.nped);
    acoes().ConfereListada(n.nped);
    // perguntaStatus may open a message box, so the hourglass is ended first.
    ampulheta.reset();
    if (!perguntaStatus(AcaoStatus::Emitir))
        return;
    ampulheta.emplace();
    if (!Carga->Carrega(n, QStringLiteral("Emitir")))
        return;
    // Totals are corrected before Argumentos is read, so that the XML is built from the corrected
    // figures.
    Carga->CorrigeTotais();
    const QString xml = e.CriarXML(Carga->Argumentos());
    // CriarXML returns one string for both outcomes: a text starting with "Erro" is the message to
    // show, anything else is the XML reference used from here on. Nothing has been sent yet at
    // this point.
    if (xml.left(4) == QLatin1String("Erro")) {
        ampulheta.reset();
        ui::ui().message(kAtencaoNaoAut, xml, ui::Icon::Warning);
        return;
    }
    QString motivo, retorno;
    const bool autorizada = e.EmitirNFe(n.tpnf, xml, Carga->Operacao, motivo, retorno);
    // Stored before the outcome is examined, so a refusal also leaves its reason on the note.
    e.GravaRetornoNFe(n.nped, xml, retorno, motivo);
    if (autorizada) {
        // Done outside the try below, so a failure to record the authorisation is not swallowed
        // along with printing errors.
        Carga->GravaAlteracoesNFe(xml);
        ampulheta.reset();
        try {
            // The steps share one try: if printing throws, the mail and the upload are skipped
            // too. Only kind NE is mailed and uploaded.
            s.ImprimirNFe(n.tpnf, xml, false);
            if (n.tpnf == QLatin1String("NE")) {
                s.EnviarEmail(n.tpnf, xml, Carga->EmailParte, QString::number(n.nf), n.serie, Carga->EmailTransp,
                              Carga->NomeParte, Carga->PessoaFJ);
                e.UploadXMLNFe(xml);
            }
        } catch (const std::exception&) {
            // The document is authorised and off the list; a print, mail or upload
            // that fails does not undo it.
        }
    } else {
        ampulheta.reset();
        ui::ui().message(kAtencaoNaoAut,
                         QStringLiteral("A ") + vTipoNF + QStringLiteral(" foi recusada/invalidada pelo motivo:\r") + motivo
                             + QStringLiteral(" ") + retorno
                             + QStringLiteral("\rO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."),
                         ui::Icon::Warning);
    }
    // Runs after refusals as well, so the memo can show the reply just stored for the note.
    AbreLista();
    fechaSeVazia();
}

} // namespace nvx::invoicing
