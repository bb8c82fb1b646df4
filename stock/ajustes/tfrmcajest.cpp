/*
 * Asks for a period and lists the single stock adjustments made in it, as a preview or straight to
 * the printer. BtnVisClick serves both: it opens the query through AbreAjustesEfetuados, stops
 * with a message when there are no rows, and otherwise hands the open query to the report.
 */
#include "stock/ajustes/tfrmcajest.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/tfrmrajest.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

void AbreAjustesEfetuados(db::Query& q, const QDate& inicio, const QDate& fim)
{
    q.close();
    // Gives one row per item: a header without items drops out, while an item whose product is not
    // in LIVROS stays, without author and title. The 'B' headers of the negative stock clearing
    // are left out by the operation filter.
    q.setSql(QStringLiteral("select c.*, m.nbook, m.qtde, l.author, l.title, l.edition from ctr c "
                            "join movfil m on m.nped = c.nped left join livros l on l.nbook = m.nbook "
                            "where c.dtped >= :inicio and c.dtped < :fim and c.op in ('G', 'H') order by c.nped"));
    q.setParam(QStringLiteral("inicio"), QDateTime(inicio, QTime(0, 0)));
    // The end is the midnight after fim, itself excluded: 01/03 to 01/03 runs up to 02/03 00:00,
    // so an adjustment at 23:59 still counts.
    q.setParam(QStringLiteral("fim"), QDateTime(fim.addDays(1), QTime(0, 0)));
    q.open();
}

TFrmCAjest::TFrmCAjest(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCAjest"));
    setWindowTitle(QStringLiteral("Ajustes Efetuados"));
    LblProcesso->setText(QStringLiteral("Ajustes Efetuados"));
    auto* corpo = new QWidget(this);
    auto* h = new QHBoxLayout(corpo);
    h->setContentsMargins(8, 36, 8, 4);
    const QDate hoje = core::TDataHoraServidor(DM->connection()).pegaData();
    const auto data = [corpo, &hoje](const char* nome) {
        auto* e = new QDateEdit(hoje, corpo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDisplayFormat(QStringLiteral("dd/MM/yy"));
        e->setCalendarPopup(true);
        return e;
    };
    EdtInicio = data("EdtInicio");
    EdtFim = data("EdtFim");
    h->addWidget(new QLabel(QStringLiteral("Período"), corpo));
    h->addWidget(EdtInicio);
    h->addWidget(new QLabel(QStringLiteral("até"), corpo));
    h->addWidget(EdtFim);
    // The period row goes above what the base class laid out; the cast needs that layout to be a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    // Passing BtnImp as the sender is what makes the handler print.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
}

void TFrmCAjest::BtnVisClick(QObject* Sender)
{
    db::Query q(&DM->connection());
    {
        core::Ampulheta ampulheta;
        AbreAjustesEfetuados(q, EdtInicio->date(), EdtFim->date());
    }
    if (q.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existem ajustes neste período"));
        return;
    }
    // The report works on q, which is declared earlier and so outlives it.
    TFrmRAjest r(q, this);
    r.QR.title = windowTitle();
    r.Titulo = QStringLiteral("Ajustes Efetuados: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    if (Sender != BtnImp)
        r.QRPreview();
    else if (!r.Imprime())
        ui::error(QStringLiteral("Não foi possível imprimir: ") + r.QR.printError(), QStringLiteral("Erro!"));
}

} // namespace nvx::stock
