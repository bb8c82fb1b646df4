// The screen of the import of emitted documents: the list of the work table, the
// month and type, the buttons and the page of one note's items.
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "core/forms/componentes.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace nvx::invoicing {

namespace {

using core::DM;

// The OK column drawn as the picture of its PROD_OK (empty as 0): not analysed,
// ready, done, ignored.
class FiguraSituacao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base style still draws the cell's background and selection, but with the text cleared,
    // so the raw number does not show beneath the sign painted over it.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p);
        static const QColor cores[] = {Qt::red, QColor(0xE0, 0xA0, 0x00), QColor(0x00, 0x90, 0x00), Qt::gray};
        static const char* const sinais[] = {"X", "?", "OK", "-"};
        // The value indexes both arrays, so it is held to 0..3: a 7 would be drawn as the gray
        // "-", a negative number as the red "X". Text that is not a number converts to 0.
        const int s = std::clamp(i.data(Qt::DisplayRole).toInt(), 0, 3);
        p->save();
        p->setPen(cores[s]);
        p->drawText(o.rect, Qt::AlignCenter, QString::fromLatin1(sinais[s]));
        p->restore();
    }
};

// Builds the buttons of both pages. In a dialog an auto-default button answers Enter, so that is
// switched off and Enter in a field such as AnoMes does not start an action.
QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica)
{
    QPushButton* b = core::CriaBotao(pai, nome, texto, 0, dica);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// NFE is bound to the data module's connection in the initialiser list, so DM must exist before
// this form is created. The list itself is not opened here but in FormShow.
TFrmNFEmitidas::TFrmNFEmitidas(QWidget* parent) : TFrmBase(parent), NFE(&DM->connection())
{
    setObjectName(QStringLiteral("FrmNFEmitidas"));
    setWindowTitle(QStringLiteral("Notas Emitidas"));
    resize(1000, 600);
    auto* corpo = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Importação de Notas Emitidas"), this);
    titulo->setObjectName(QStringLiteral("LblProcesso"));
    corpo->addWidget(titulo);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Ano/Mês:"), this));
    AnoMes = new QLineEdit(QStringLiteral("201911"), this);
    AnoMes->setObjectName(QStringLiteral("AnoMes"));
    AnoMes->setMaxLength(6);
    AnoMes->setFixedWidth(70);
    topo->addWidget(AnoMes);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    tipo->setObjectName(QStringLiteral("TipoNF"));
    auto* tipos = new QHBoxLayout(tipo);
    TipoNFe = new QRadioButton(QStringLiteral("NFe"), tipo);
    TipoNFe->setObjectName(QStringLiteral("TipoNFe"));
    TipoSAT = new QRadioButton(QStringLiteral("SAT"), tipo);
    TipoSAT->setObjectName(QStringLiteral("TipoSAT"));
    TipoNFe->setChecked(true);
    tipos->addWidget(TipoNFe);
    tipos->addWidget(TipoSAT);
    topo->addWidget(tipo);
    NotasErro = new QCheckBox(QStringLiteral("Notas com erro"), this);
    NotasErro->setObjectName(QStringLiteral("NotasErro"));
    topo->addWidget(NotasErro);
    LblQtde = core::CriaRotulo(this, "LblQtde", "Qtde: 0");
    topo->addWidget(LblQtde);
    topo->addStretch(1);
    corpo->addLayout(topo);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto* lista = new QWidget(Paginas);
    lista->setObjectName(QStringLiteral("TabNotas"));
    auto* layLista = new QVBoxLayout(lista);
    // The two lists pair by position: the first names the fields, the second their headings. A
    // column added or moved in one must be changed likewise in the other.
    DBGrid1 = core::CriaGradeLista(lista, &NFE,
                                   {"NF", "ES", "TPNF", "SERIE", "CLIFORN", "NOME", "TIPO", "NATOP", "OP", "DTPED",
                                    "VLPED", "NPED", "PROD_OK"},
                                   {"NF", "ES", "TPNF", "SERIE", "CLIFORN", "NOME", "Tp", "NATOP", "OP", "DTPED",
                                    "VLPED", "NPED", "OK"});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Column 12 is PROD_OK, counting from 0 at NF. Inserting a column before it means changing
    // this number, or the signs are painted over another field.
    DBGrid1->setItemDelegateForColumn(12, new FiguraSituacao(DBGrid1));
    layLista->addWidget(DBGrid1);
    Paginas->addTab(lista, QStringLiteral("Notas Fiscais"));
    auto* detalhes = new QWidget(Paginas);
    detalhes->setObjectName(QStringLiteral("TabDetalhes"));
    auto* layDet = new QVBoxLayout(detalhes);
    LblNota = core::CriaRotulo(detalhes, "LblNota");
    LblCliforn = core::CriaRotulo(detalhes, "LblCliforn");
    LblNatOp = core::CriaRotulo(detalhes, "LblNatOp");
    LblValor = core::CriaRotulo(detalhes, "LblValor");
    for (QLabel* l : {LblNota, LblCliforn, LblNatOp, LblValor})
        layDet->addWidget(l);
    // AuxPed belongs to the shared data module, not to this form, so the grid shows whatever that
    // dataset holds at the moment.
    DBGrid2 = core::CriaGradeLista(detalhes, &DM->AuxPed, {"NBOOK", "ISBN", "TITULO", "QTDE", "PRUNIT", "VALOR", "CFOP", "NREGANT"},
                                   {"Código", "ISBN", "Título", "Qtde", "Unitário", "Valor", "CFOP", "Ref"});
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    layDet->addWidget(DBGrid2, 1);
    auto* botoesDet = new QHBoxLayout;
    BtnImporta1 = botao(detalhes, "BtnImporta1", "&Importar NF", "Importar Nota");
    BtnCancelar1 = botao(detalhes, "BtnCancelar1", "&Cancelar NF", "Cancelar Nota");
    BtnCarta1 = botao(detalhes, "BtnCarta1", "CC&E", "Carta de Correção Eletrônica");
    for (QPushButton* b : {BtnImporta1, BtnCancelar1, BtnCarta1})
        botoesDet->addWidget(b);
    botoesDet->addStretch(1);
    layDet->addLayout(botoesDet);
    Paginas->addTab(detalhes, QStringLiteral("Detalhes da Nota"));
    corpo->addWidget(Paginas, 1);

    corpo->addWidget(new QLabel(QStringLiteral("Histórico:"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(110);
    corpo->addWidget(Memo1);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setVisible(false);
    corpo->addWidget(Barra1);

    auto* botoes = new QHBoxLayout;
    BtnCarregar = botao(this, "BtnCarregar", "&Carregar", "Carregar Lista de Notas do período");
    BtnAnalisar = botao(this, "BtnAnalisar", "&Analisar", "Analisar Lista de Notas");
    BtnAnalisar1 = botao(this, "BtnAnalisar1", "&Visualizar", "Analisar Nota Selecionada");
    BtnImp = botao(this, "BtnImp", "&Importar", "Importar Notas");
    BtnLimpar = botao(this, "BtnLimpar", "&Limpar", "Limpa Lista de Notas");
    BtnSair = botao(this, "BtnSair", "&Sair", "Sair da Rotina");
    for (QPushButton* b : {BtnCarregar, BtnAnalisar, BtnAnalisar1, BtnImp, BtnLimpar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(BtnSair);
    corpo->addLayout(botoes);

    // The handlers are connected after the widgets have their starting state, so the setChecked on
    // TipoNFe above runs none of them.
    Liga(TipoNFe, [this] { TipoNFClick(); });
    Liga(TipoSAT, [this] { TipoNFClick(); });
    Liga(NotasErro, [this] { NotasErroClick(); });
    Liga(BtnCarregar, [this] { BtnCarregarClick(); });
    Liga(BtnAnalisar, [this] { BtnAnalisarClick(); });
    Liga(BtnAnalisar1, [this] { BtnAnalisar1Click(); });
    Liga(BtnImp, [this] { BtnImpClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnSair, [this] { close(); });
    Liga(BtnImporta1, [this] { BtnImporta1Click(); });
    Liga(BtnCancelar1, [this] { BtnCancelar1Click(); });
    Liga(BtnCarta1, [this] { BtnCarta1Click(); });

    // The rows still to be looked at: not analysed, or analysed with errors.
    NFE.setFilterRecord([](db::DataSet& d) { return d[QStringLiteral("PROD_OK")].asInteger() == NaoAnalisada; });
}

// Covers a form destroyed without a close event. After a normal close FormClose runs twice, which
// is harmless because it just sets the flag to false again.
TFrmNFEmitidas::~TFrmNFEmitidas()
{
    FormClose();
}

void TFrmNFEmitidas::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Qt sends a show event again when a minimised window is restored. The flag keeps that from
    // reloading the list and overwriting the month and type chosen by the user.
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFrmNFEmitidas::closeEvent(QCloseEvent* event)
{
    FormClose();
    TFrmBase::closeEvent(event);
}

void TFrmNFEmitidas::FormShow()
{
    // The list has to be open first, because the month and type below are taken from its first
    // row.
    AbreLista();
    // The order screen records the imported operations without its finalisation
    // dialog while the flag is set.
    core::ContextoOperacao& c = core::contexto();
    c.vTipoCF = QStringLiteral("FF");
    c.vES = QStringLiteral("E");
    c.vNPED = 0;
    c.RotImpNFe = true;
    // Rows left from an earlier session decide the starting choices: a first row dated 5 November
    // 2019 with TPNF "CE" gives month 201911 and the SAT button. Any other TPNF counts as "NE".
    // With an empty list, or an invalid date, the month keeps the text it already had.
    if (!NFE.isEmpty()) {
        NFE.first();
        const QDateTime dt = NFE[QStringLiteral("DTPED")].asDateTime();
        if (dt.isValid())
            AnoMes->setText(dt.toString(QStringLiteral("yyyyMM")));
        vTipoNF = NFE[QStringLiteral("TPNF")].asString().trimmed() == QLatin1String("CE") ? QStringLiteral("CE")
                                                                                          : QStringLiteral("NE");
    } else {
        vTipoNF = QStringLiteral("NE");
    }
    (vTipoNF == QLatin1String("CE") ? TipoSAT : TipoNFe)->setChecked(true);
}

void TFrmNFEmitidas::FormClose()
{
    // Later sales of the run take their ordinary path again.
    core::contexto().RotImpNFe = false;
}

void TFrmNFEmitidas::TipoNFClick()
{
    // The two radio buttons share a group box and exclude each other, so looking at TipoSAT is
    // enough.
    vTipoNF = TipoSAT->isChecked() ? QStringLiteral("CE") : QStringLiteral("NE");
}

void TFrmNFEmitidas::NotasErroClick()
{
    // Switches the filter on the open dataset without running the query again, then refreshes the
    // count for the rows now visible.
    NFE.setFiltered(NotasErro->isChecked());
    MostraQtde();
}

// Reloads the list from the work table and brings the filter, the count and the load button back
// in line with it. The handlers that change the table end here, so the grid does not keep showing
// old rows.
void TFrmNFEmitidas::AbreLista()
{
    NFE.close();
    // Within one NF, rows with an ES come before those without, as a null counts as '' and the
    // order is descending. BtnImpClick relies on this: for NF 100, the row with ES "S" is imported
    // before the blank-ES row that cancels or corrects it. The file name settles ties, so the
    // order is repeatable.
    NFE.setSql(QStringLiteral("select * from nfemitidas order by nf, coalesce(es, '') desc, arqxml"));
    NFE.open();
    NFE.setFiltered(NotasErro->isChecked());
    MostraQtde();
    // Counts in the table rather than in NFE, whose filter may hide rows: with no errors left, the
    // filtered list is empty while the table is not. Loading is offered again once the table has
    // been emptied.
    BtnCarregar->setEnabled(DM->connection().scalar(QStringLiteral("select count(*) from nfemitidas")).toInt() == 0);
}

void TFrmNFEmitidas::MostraQtde()
{
    LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(NFE.recordCount()));
}

void TFrmNFEmitidas::BtnLimparClick()
{
    DM->connection().exec(QStringLiteral("delete from nfemitidas"));
    // What is remembered in memory about the loaded rows must go together with the rows
    // themselves, or the next load would start from stale entries.
    lidas_.clear();
    emUso_.clear();
    AbreLista();
}

// Runs faz once for each visible row, with NFE standing on that row; this is the loop behind both
// the analysis and the import. Since the walk uses NFE's own cursor, faz must not reopen or move
// NFE. An active filter narrows the run too.
void TFrmNFEmitidas::PercorreLista(const std::function<void()>& faz)
{
    core::Ampulheta ampulheta;
    // Company and service setup kept from an earlier run are dropped, so each run starts by
    // establishing them afresh.
    empresa_.reset();
    servicoConfigurado_ = false;
    // Keeps the grid from following the cursor row by row; enableControls after the loop gives it
    // back.
    NFE.disableControls();
    Barra1->setRange(0, NFE.recordCount());
    Barra1->setValue(0);
    Barra1->setVisible(true);
    QElapsedTimer pintura;
    pintura.start();
    for (NFE.first(); !NFE.eof(); NFE.next()) {
        // A row that fails is told in the history and the run goes on.
        try {
            faz();
        } catch (const std::exception& e) {
            Memo1->appendPlainText(QStringLiteral("Nota ") + NFE[QStringLiteral("NF")].asString() + QStringLiteral(": ")
                                   + QString::fromUtf8(e.what()));
        }
        // Failed rows count as well, so the bar reaches its end even when some notes only left a
        // line in the history.
        Barra1->setValue(Barra1->value() + 1);
        LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(Barra1->value()));
        // The window is repainted at least five times a second during the run.
        if (pintura.elapsed() >= 100) {
            QApplication::processEvents();
            pintura.restart();
        }
    }
    NFE.enableControls();
    Barra1->setVisible(false);
    // Shows the states written during the run and puts the row count back in LblQtde, which the
    // loop used as a progress counter.
    AbreLista();
}

void TFrmNFEmitidas::BtnAnalisarClick()
{
    PercorreLista([this] {
        // The state is tested first, so NotaCadastrada is called just for pending rows. Pressing
        // the button again therefore retries the notes that still have errors and leaves the ready
        // ones alone.
        if (NFE[QStringLiteral("PROD_OK")].asInteger() == NaoAnalisada && !NotaCadastrada())
            AnalisarNota();
    });
}

void TFrmNFEmitidas::BtnAnalisar1Click()
{
    if (NFE.isEmpty())
        return;
    core::Ampulheta ampulheta;
    // Analyses the selected note whatever its state. The labels are filled afterwards, so they
    // show the row as the analysis left it; if it throws, the page does not change.
    AnalisarNota();
    LblNota->setText(QStringLiteral("Nota: ") + NFE[QStringLiteral("NF")].asString() + QStringLiteral("  ")
                     + NFE[QStringLiteral("DTPED")].asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    LblCliforn->setText(QStringLiteral("Dest: ") + NFE[QStringLiteral("NOME")].asString().trimmed());
    LblNatOp->setText(QStringLiteral("Nat Op: ") + NFE[QStringLiteral("NATOP")].asString().trimmed());
    LblValor->setText(QStringLiteral("Valor: ") + formatMoney(NFE[QStringLiteral("VLPED")].asFloat()));
    // The analysis may end without an open item list, and an inactive dataset cannot be
    // positioned.
    if (DM->AuxPed.active())
        DM->AuxPed.first();
    Paginas->setCurrentIndex(1);
}

void TFrmNFEmitidas::BtnImporta1Click()
{
    // Works on the selected row alone and does not look at PROD_OK; a note NotaCadastrada reports
    // as registered is not imported again. Either way the list page returns, reloaded.
    if (!NFE.isEmpty() && !NotaCadastrada())
        ImportarNota();
    Paginas->setCurrentIndex(0);
    AbreLista();
}

void TFrmNFEmitidas::BtnCancelar1Click()
{
    if (!NFE.isEmpty())
        CancelarNota();
    Paginas->setCurrentIndex(0);
    AbreLista();
}

void TFrmNFEmitidas::BtnCarta1Click()
{
    if (!NFE.isEmpty())
        CriarCCE();
    Paginas->setCurrentIndex(0);
    AbreLista();
}

void TFrmNFEmitidas::BtnImpClick()
{
    // A single pending row stops the whole import. The query reads the table, so rows hidden by
    // the filter count too, and coalesce treats a null state as not analysed.
    if (DM->connection().scalar(QStringLiteral("select count(*) from nfemitidas where coalesce(prod_ok, 0)=0")).toInt()
        > 0) {
        ui::showMessage(QStringLiteral("Todas as notas devem estar OK para fazer a importação"));
        return;
    }
    PercorreLista([this] {
        // Rows already done or ignored are passed over, so a run repeated after a partial failure
        // takes up just those still ready.
        if (NFE[QStringLiteral("PROD_OK")].asInteger() != Pronta)
            return;
        const QString es = NFE[QStringLiteral("ES")].asString().trimmed();
        const QString op = NFE[QStringLiteral("OP")].asString().trimmed();
        // ES and OP choose the path. ES "S" with OP "5" is a note to import, and so is ES "S" with
        // a blank OP, since only "0" is excluded. A blank ES, or OP "0", marks an event on a note:
        // a correction letter if NATOP says so exactly, otherwise a cancellation.
        if (!es.isEmpty() && op != QLatin1String("0")) {
            // Checked again here because the note may have been registered since it was analysed,
            // for instance by an earlier row of this same run.
            if (!NotaCadastrada())
                ImportarNota();
        } else if (NFE[QStringLiteral("NATOP")].asString().trimmed() == QStringLiteral("Carta de Correção")) {
            CriarCCE();
        } else {
            CancelarNota();
        }
    });
}

} // namespace nvx::invoicing
