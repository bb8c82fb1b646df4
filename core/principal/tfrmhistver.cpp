/*
 * Shows the version notes held in DM->HistVer, which the grid model and the memo both read, so one
 * reopening of that query renews the whole screen. Prepara must run after TipoVisualizacao is set
 * and before the window is shown, since it chooses the query and the layout from that mode. Moving
 * through the grid passes the row to mostraNota, while the update button fetches notes through
 * TFrmCtrVersao and then reloads them. Closing in the new-version mode can also record that the
 * notes need not appear at the next start.
 */
#include "core/principal/tfrmhistver.h"
#include "core/forms/componentes.h"
#include "core/principal/tfrmctrversao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nvx::core {

namespace {

// Answers an empty string when CTRVER is closed or has no row, so a note with a version then
// counts as different from the installed one.
QString versaoInstalada()
{
    return DM->CTRVER.active() && !DM->CTRVER.isEmpty() ? DM->CTRVER[QStringLiteral("VERSAO")].asString().trimmed()
                                                        : QString();
}

} // namespace

TFrmHistVer::TFrmHistVer(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmHistVer"));
    auto* lay = new QVBoxLayout(this);
    LblTitulo = CriaRotulo(this, "LblTitulo", "Histórico de Versões");
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    auto* modelo = new db::DataSetModel(&DM->HistVer, Grid);
    modelo->setColumns({QStringLiteral("VERSAO"), QStringLiteral("DTVERSAO")}, {u8("Versão"), u8("Data")});
    Grid->setModel(modelo);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MemoHistorico = new QPlainTextEdit(this);
    MemoHistorico->setObjectName(QStringLiteral("MemoHistorico"));
    MemoHistorico->setReadOnly(true);
    ChkNaoMostrar = new QCheckBox(u8("Não mostrar esta tela novamente ao abrir o programa, até a próxima atualização"), this);
    ChkNaoMostrar->setObjectName(QStringLiteral("ChkNaoMostrar"));
    ChkNaoMostrar->hide();
    BtnAtualizar = CriaBotao(this, "BtnAtualizar", "&Atualizar");
    BtnSair = CriaBotao(this, "BtnSair", "&Sair");
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Grid, 1);
    corpo->addWidget(MemoHistorico, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ChkNaoMostrar, 1);
    botoes->addWidget(BtnAtualizar);
    botoes->addWidget(BtnSair);
    lay->addWidget(LblTitulo);
    lay->addLayout(corpo);
    lay->addLayout(botoes);
    connect(BtnAtualizar, &QPushButton::clicked, this, [this] { BtnAtualizarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, [this] { BtnSairClick(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { mostraNota(i.row()); });
}

// The descending order puts the newest version in row 0, which both the one-row mode and
// desatualizado rely on.
void TFrmHistVer::filtra(bool todas)
{
    db::Query& h = DM->HistVer;
    h.close();
    h.setSql(QStringLiteral("select * from HISTVER where sfw=:sfw order by sfw,versao desc")
             + (todas ? QString() : QStringLiteral(" limit 1")));
    h.setParam(QStringLiteral("sfw"), principal().vSfw);
    h.open();
    // Fills the memo for row 0 directly, or clears it when the title has no notes, so it does not
    // depend on a selection change being signalled.
    mostraNota(0);
    if (h.rowCount() > 0)
        Grid->selectRow(0);
}

void TFrmHistVer::mostraNota(int linha)
{
    db::Query& h = DM->HistVer;
    // Row -1, which an invalid index gives when the selection is lost, lands here too and empties
    // the memo.
    if (!h.active() || linha < 0 || linha >= h.rowCount()) {
        MemoHistorico->clear();
        return;
    }
    MemoHistorico->setPlainText(h.valueAt(linha, h.fieldByName(QStringLiteral("HISTORICO")).index()).toString());
}

bool TFrmHistVer::desatualizado()
{
    db::Query& h = DM->HistVer;
    if (!h.active() || h.rowCount() == 0)
        return true;
    return h.valueAt(0, h.fieldByName(QStringLiteral("VERSAO")).index()).toString().trimmed() != versaoInstalada();
}

void TFrmHistVer::Prepara()
{
    const bool nova = TipoVisualizacao == QLatin1String("NovaVersao");
    filtra(!nova);
    if (nova) {
        BtnSair->setText(QStringLiteral("&OK"));
        Grid->hide();
        QFont f = MemoHistorico->font();
        f.setPointSize(10);
        MemoHistorico->setFont(f);
        MemoHistorico->setMinimumWidth(867);
        LblTitulo->setText(u8("Atualizações efetuadas na versão ") + versaoInstalada());
        ChkNaoMostrar->show();
        // With no note stored there would be nothing to read, so the download is offered at once.
        if (DM->HistVer.rowCount() == 0)
            BtnAtualizarClick();
    }
    BtnAtualizar->setVisible(desatualizado());
}

void TFrmHistVer::BtnAtualizarClick()
{
    if (TipoVisualizacao == QLatin1String("NovaVersao")
        && ui::ui().message(QStringLiteral("Atenção!"),
                            u8("Para atualizar o Histórico de Versões é necessário acessar a internet.\rDeseja continuar?"),
                            ui::Icon::Question, ui::Yes | ui::No)
               != ui::Yes)
        return;
    TFrmCtrVersao f(this);
    f.show();
    f.raise();
    // Reloads the full list even in new-version mode; the hidden grid then selects row 0, so the
    // memo still shows the newest note.
    if (f.SincronizaHistoricoVersao(versaoInstalada()))
        filtra(true);
    BtnAtualizar->setEnabled(desatualizado());
}

void TFrmHistVer::BtnSairClick()
{
    if (!ChkNaoMostrar->isHidden() && ChkNaoMostrar->isChecked() && DM->CFG.active() && !DM->CFG.isEmpty()) {
        DM->connection().exec(QStringLiteral("update cfg set ver_hist=? where nrohd=? and filial=?"),
                              {false, DM->CFG[QStringLiteral("NROHD")].asString(), DM->CFG[QStringLiteral("FILIAL")].asString()});
        // Brings the saved VER_HIST into the open dataset, which otherwise keeps the value read
        // before.
        DM->CFG.refresh();
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::core
