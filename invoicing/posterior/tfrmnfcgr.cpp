/*
 * Adapts the TFrmNFPos screen to invoicing event orders in batches, reusing its widgets and hiding
 * those for single invoices. The NFe and NFCe buttons start the inherited Lote with the document
 * type, condicoes narrows the orders to the period and event, and resumo reports the counters. The
 * text in Memo can be saved as a history file.
 */
#include "invoicing/posterior/tfrmnfcgr.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nvx::invoicing {

TFrmNFCgr::TFrmNFCgr(QWidget* parent) : TFrmNFPos(parent)
{
    setObjectName(QStringLiteral("FrmNFCgr"));
    setWindowTitle(QStringLiteral("Congressos/Evento"));
    evento_ = true;
    // Customers only, by event code; no order field and no single invoice.
    OD->setVisible(false);
    Ped->setVisible(false);
    LblCF->setText(QStringLiteral("Congr/Evento"));
    BtnVis->setVisible(false);
    BtnLista->setVisible(false);
    BtnHistorico = core::CriaBotao(this, "BtnHistorico", "&Histórico");
    BtnNFe = core::CriaBotao(this, "BtnNFe", "&NFe");
    BtnNFCe = core::CriaBotao(this, "BtnNFCe", "&NFCe");
    auto* botoes = BtnSair->parentWidget()->layout();
    // Each button goes to position 0, so they end up reversed: NFCe, NFe, Histórico, then the
    // existing ones. The last item of the parent's layout must itself be a box layout, or the cast
    // works on a null pointer.
    for (QPushButton* b : {BtnHistorico, BtnNFe, BtnNFCe})
        static_cast<QBoxLayout*>(botoes->itemAt(botoes->count() - 1)->layout())->insertWidget(0, b);
    connect(BtnHistorico, &QPushButton::clicked, this, [this] { BtnHistoricoClick(); });
    connect(BtnNFe, &QPushButton::clicked, this, [this] { Lote(QStringLiteral("NE")); });
    connect(BtnNFCe, &QPushButton::clicked, this, [this] { Lote(QStringLiteral("NC")); });
    // A closed CFG or a missing field gives an empty type, which leaves the NFCe button disabled.
    const QString tipo = core::DM->CFG.active() && core::DM->CFG.findField(QStringLiteral("TPNFCONSUMIDOR"))
                             ? core::DM->CFG[QStringLiteral("TPNFCONSUMIDOR")].asString().trimmed()
                             : QString();
    BtnNFCe->setEnabled(tipo == QLatin1String("NC"));
    Memo->clear();
}

// Returns SQL to be appended to an existing where clause and adds the matching values to params;
// each placeholder needs its entry there.
QString TFrmNFCgr::condicoes(QVariantMap& params) const
{
    QString w = QStringLiteral(" and ctr.dtped between :inicio and :fim");
    params.insert(QStringLiteral("inicio"), dtInicio->date());
    params.insert(QStringLiteral("fim"), dtFim->date());
    if (!DBCF->text().trimmed().isEmpty()) {
        w += QStringLiteral(" and ctr.cgr=:cgr");
        params.insert(QStringLiteral("cgr"), DBCF->text().trimmed());
    } else {
        // With no code typed, all events are taken, but orders without an event stay out.
        w += QStringLiteral(" and ctr.cgr is not null");
    }
    return w + QStringLiteral(" and (ctr.bx is null or ctr.bx='') and ctr.op<>'0'");
}

QString TFrmNFCgr::resumo() const
{
    // The total is the sum of the three counters: 2 not generated, 5 issued and 1 refused show 8.
    return QStringLiteral("Notas não geradas: ") + QString::number(NFNaoGerada) + QStringLiteral("  Emitidas: ")
           + QString::number(NFEmitida) + QStringLiteral("  Recusadas: ") + QString::number(NFRecusada)
           + QStringLiteral("  Total: ") + QString::number(NFEmitida + NFNaoGerada + NFRecusada);
}

void TFrmNFCgr::BtnHistoricoClick()
{
    const QString arquivo = ui::ui().saveFileName(QStringLiteral("Histórico"), core::principal().Dirdados,
                                                  QStringLiteral("Arquivos Texto (*.txt)|*.txt"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // An empty Memo writes zero bytes and still counts as success; only a negative result from
    // write is an error. An existing file is replaced.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Memo->toPlainText().toUtf8()) >= 0) {
        f.close();
        ui::showMessage(QStringLiteral("Arquivo gravado com sucesso"));
    } else {
        ui::error(QStringLiteral("Erro ao gravar arquivo com histórico"));
    }
}

} // namespace nvx::invoicing
