/*
 * Lists one customer's unsettled receivables in a grid, takes retyped due dates and stores the
 * altered ones together. The search fills the grid, titulos_ and alterados_ in step, so a row
 * number indexes all three. An edited due date is checked and copied into them, and OK passes just
 * the flagged entries to GravaNovosVencimentos. While the code itself writes cells, carregando_
 * holds the edit handler back, because the grid reports its own writes the same way as typing.
 */
#include "receivables/tfrmaltvct.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "receivables/telacobranca.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nvx::receivables {

using core::DM;

namespace {

// Serves both to show and to parse the due date, so a date the program wrote reads back as the
// same day.
const QString kFormatoVencto = QStringLiteral("dd/MM/yyyy");

// Qt items start out editable, so the flag is taken away unless `editavel` asks for it. The
// returned item has no owner until the caller hands it to setItem.
QTableWidgetItem* celulaVencto(const QString& texto, bool editavel = false, bool direita = false)
{
    auto* i = new QTableWidgetItem(texto);
    if (!editavel)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita)
        i->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
    return i;
}

} // namespace

TFrmAltVct::TFrmAltVct(QWidget* parent) : core::TFrmPerg(parent)
{
    setObjectName(QStringLiteral("FrmAltVct"));
    setWindowTitle(QStringLiteral("Altera Data de Vencimento de Títulos"));
    setFixedSize(760, 420);
    auto* corpo = new QWidget(this);
    auto* v = new QVBoxLayout(corpo);
    auto* g = new QGridLayout;
    EdtCF = CampoCriterio(g, new QLineEdit(corpo), "EdtCF", "Cliente", 0);
    BtnCF = CampoCriterio(g, core::CriaBotao(corpo, "BtnCF", "&C"), "BtnCF", "", 1);
    BtnCF->setAutoDefault(false);
    LblCF = CampoCriterio(g, core::CriaRotulo(corpo, "LblCF"), "LblCF", "", 2);
    BtnFiltrar = CampoCriterio(g, core::CriaBotao(corpo, "BtnFiltrar", "&Filtrar", 5), "BtnFiltrar", "", 3);
    BtnFiltrar->setAutoDefault(false);
    v->addLayout(g);
    DBGrid1 = new QTableWidget(0, 8, corpo);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Altere a Data do Vencimento"));
    // This order fixes the column numbers BtnFiltrarClick writes to; the due date has to stay at
    // index 7, ColunaVencto.
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Tp"), QStringLiteral("Nr. Docto"),
                                        QStringLiteral("Boleto"), QStringLiteral("NFiscal"), QStringLiteral("Valor"),
                                        QStringLiteral("Data Vencto")});
    DBGrid1->verticalHeader()->hide();
    v->addWidget(DBGrid1, 1);
    // Index 0 puts the search and grid above what the base form has already laid out. The cast
    // checks nothing, so the base layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("C&ancelar"));
    LigaCliente(this, BtnCF, EdtCF, LblCF, false);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
    // The signal also fires for setItem and setText. During the fill a row's entry joins titulos_
    // after its cells are set, so without the flag the handler would index past the end.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!carregando_ && i->column() == ColunaVencto)
            MovFinBeforePost(i->row());
    });
}

void TFrmAltVct::BtnFiltrarClick()
{
    const QString cliente = EdtCF->text().trimmed();
    if (cliente.isEmpty())
        return;
    db::Query q(&DM->connection());
    // The nreg tie-break keeps titles with the same due date in a stable order from one search to
    // the next.
    q.setSql(QStringLiteral("select nreg, nped, dtlcto, fpg, ndocto, nrobanco, nf, vlpgto, dtpgto, rem_banco from movfin "
                            "where cliforn=:cliforn and tipo='C' and baixa='N' and filial=:filial and vlpgto>0 "
                            "order by dtpgto, nreg"));
    q.setParam(QStringLiteral("cliforn"), cliente);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    carregando_ = true;
    DBGrid1->setRowCount(0);
    titulos_.clear();
    alterados_.clear();
    for (; !q.eof(); q.next()) {
        NovoVencimento t;
        t.nreg = q[QStringLiteral("nreg")].asLargeInt();
        // `lido` stays as read, to compare against; `novo` follows the accepted edits and starts
        // out equal, so an untouched row counts as unchanged.
        t.lido = q[QStringLiteral("dtpgto")].asDate();
        t.novo = t.lido;
        t.remBanco = q[QStringLiteral("rem_banco")].asBoolean();
        t.nrobanco = q[QStringLiteral("nrobanco")].asString().trimmed();
        // The row count before the insertion is the new row's index, and it equals titulos_.size()
        // at this point.
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        const auto texto = [&q](const char* c) { return q[QLatin1String(c)].asString().trimmed(); };
        DBGrid1->setItem(r, 0, celulaVencto(texto("nped"), false, true));
        DBGrid1->setItem(r, 1, celulaVencto(q[QStringLiteral("dtlcto")].asDate().toString(kFormatoVencto)));
        DBGrid1->setItem(r, 2, celulaVencto(texto("fpg")));
        DBGrid1->setItem(r, 3, celulaVencto(texto("ndocto")));
        DBGrid1->setItem(r, 4, celulaVencto(t.nrobanco));
        DBGrid1->setItem(r, 5, celulaVencto(texto("nf"), false, true));
        DBGrid1->setItem(r, 6, celulaVencto(formatMoney(q[QStringLiteral("vlpgto")].asFloat(), 2), false, true));
        DBGrid1->setItem(r, ColunaVencto, celulaVencto(t.lido.toString(kFormatoVencto), true));
        titulos_.push_back(t);
        alterados_.push_back(false);
    }
    carregando_ = false;
    DBGrid1->resizeColumnsToContents();
    if (titulos_.empty())
        ui::warning(QStringLiteral("Não existem valores a receber deste cliente"));
}

void TFrmAltVct::MovFinBeforePost(int linha)
{
    QTableWidgetItem* i = DBGrid1->item(linha, ColunaVencto);
    NovoVencimento& t = titulos_[size_t(linha)];
    // Four-digit years only: a date that does not convert is refused on leaving the cell.
    const QDate d = QDate::fromString(i->text().trimmed(), kFormatoVencto);
    // The last accepted date comes back, not the one first read: with 12/03/2025 accepted over
    // 10/03/2025, typing 31/02/2025 restores 12/03/2025. The flag stops setText from calling this
    // method again.
    if (!d.isValid()) {
        carregando_ = true;
        i->setText(t.novo.toString(kFormatoVencto));
        carregando_ = false;
        ui::warning(QStringLiteral("Data inválida"));
        return;
    }
    t.novo = d;
    // Compared with the date read, so retyping the original clears the mark: 10/03 to 12/03 sets
    // it, back to 10/03 removes it.
    alterados_[size_t(linha)] = d != t.lido;
}

void TFrmAltVct::BtnOKClick()
{
    std::vector<NovoVencimento> mudados;
    for (size_t r = 0; r < titulos_.size(); ++r)
        if (alterados_[r])
            mudados.push_back(titulos_[r]);
    // With no changed row the dialog closes without a write. A refusal text keeps it open with the
    // typed dates still in the grid.
    if (!mudados.empty()) {
        const QString recusa = GravaNovosVencimentos(DM->connection(), mudados);
        if (!recusa.isEmpty()) {
            ui::warning(recusa);
            return;
        }
    }
    setModalResult(ui::mrOk);
}

} // namespace nvx::receivables
