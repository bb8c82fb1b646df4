/*
 * Lets the user give a school to web-shop quotes that have none, one quote at a time. Reabre loads
 * the pending quotes into the list page, Alterar copies the current row to the record page, and
 * Confirmar writes the school through DaEscolaAoOrcamento before going back to the list. The
 * school's name in LblEscola follows the typed code and doubles as the validity check on saving.
 */
#include "consignment/schools/tfrminc_escola.h"
#include "consignment/schools/escolas.h"
#include "core/bib/bib_formato.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace nvx::consignment {

using nvx::core::DM;

// The test for '000000' sits in the update itself, so checking and writing are one statement and
// two workstations cannot both succeed. The affected row count tells the outcome: zero means that
// no quote with this number was still without a school.
bool DaEscolaAoOrcamento(db::Connection& conexao, int nped, const QString& escola)
{
    return conexao.exec(QStringLiteral("update ctrped set instituicao = ? where nped = ? and instituicao = '000000'"),
                        {escola, nped}) > 0;
}

TFrmInc_Escola::TFrmInc_Escola(QWidget* parent) : TFrmManPageControl(std::make_unique<db::Query>(&DM->connection()), parent)
{
    setObjectName(QStringLiteral("FrmInc_Escola"));
    setWindowTitle(QStringLiteral("Inclusão de Escola em Orçamentos"));
    // The form only completes quotes that exist, so the base form's buttons for adding, deleting
    // and viewing are hidden.
    BtnIncluir->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();

    auto* corpo = new QWidget(TbsFicha);
    auto* form = new QFormLayout(corpo);
    LblPedido = nvx::core::CriaRotulo(corpo, "LblPedido");
    LblData = nvx::core::CriaRotulo(corpo, "LblData");
    LblValor = nvx::core::CriaRotulo(corpo, "LblValor");
    LblCliente = nvx::core::CriaRotulo(corpo, "LblCliente");
    form->addRow(QStringLiteral("Pedido:"), LblPedido);
    form->addRow(QStringLiteral("Data:"), LblData);
    form->addRow(QStringLiteral("Valor:"), LblValor);
    form->addRow(QStringLiteral("Cliente:"), LblCliente);
    auto* escola = new QHBoxLayout;
    EdtEscola = new QLineEdit(corpo);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFixedWidth(80);
    BtnE = nvx::core::CriaBotao(corpo, "BtnE", "&E", 0, "Escolher a escola");
    LblEscola = nvx::core::CriaRotulo(corpo, "LblEscola");
    escola->addWidget(EdtEscola);
    escola->addWidget(BtnE);
    escola->addWidget(LblEscola, 1);
    form->addRow(QStringLiteral("Escola"), escola);
    if (auto* l = qobject_cast<QBoxLayout*>(TbsFicha->layout()))
        l->insertWidget(0, corpo, 1);
    // Runs for typed codes and for any other change of the text. Confirmar relies on this label
    // being current, since an empty name there means that nothing is saved.
    connect(EdtEscola, &QLineEdit::textChanged, this, [this] { LblEscola->setText(nomeEscola(EdtEscola->text())); });
    connect(BtnE, &QPushButton::clicked, this, [this] { escolheEscola(EdtEscola, this); });
    Reabre();
}

// Closes the query before replacing its SQL, and sets the parameter once the text that names it is
// in place. CLIFORN is selected although no column shows it, because Alterar needs it to look up
// the customer.
void TFrmInc_Escola::Reabre()
{
    // The cast holds because the constructor hands the base form a db::Query as its table.
    auto* q = static_cast<db::Query*>(Tabela());
    q->close();
    q->setSql(QStringLiteral("select nped, dtped, vlped, nsite, instituicao, cliforn from ctrped where nsite > 0 and "
                             "instituicao = '000000' and dtped >= :inicio order by nped"));
    // The start of the school year comes from the company record, so older quotes without a school
    // stay out of the list.
    q->setParam(QStringLiteral("inicio"), DM->Empr[QStringLiteral("DT_ESCOLAR")].asDate());
    q->open();
    Modelo()->setColumns({QStringLiteral("NPED"), QStringLiteral("DTPED"), QStringLiteral("VLPED"), QStringLiteral("NSITE"),
                          QStringLiteral("INSTITUICAO")},
                         {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("#Site"),
                          QStringLiteral("Escola")});
}

// Fills the record page from the current row and does nothing on a closed or empty list. The
// school field is emptied first, so a code typed for the previous quote is not carried over to
// this one.
void TFrmInc_Escola::Alterar()
{
    db::DataSet& q = *Tabela();
    if (!q.active() || q.isEmpty())
        return;
    LblPedido->setText(q[QStringLiteral("NPED")].asString());
    LblData->setText(q[QStringLiteral("DTPED")].asDate().toString(QStringLiteral("dd/MM/yyyy")));
    LblValor->setText(Bib::FormataNumero("###,##0.00", q[QStringLiteral("VLPED")].asFloat()));
    LblCliente->setText(DM->connection()
                            .scalar(QStringLiteral("select nome from cliforn where tipo = 'C' and codigo = ?"),
                                    {q[QStringLiteral("CLIFORN")].asString()})
                            .toString());
    EdtEscola->clear();
    LblProcesso->setText(QStringLiteral("Alteração de Dados"));
    MostraFicha();
    EdtEscola->setFocus();
}

void TFrmInc_Escola::Confirmar()
{
    const QString escola = EdtEscola->text().trimmed();
    // Without a valid school the quote stays as it is.
    if (!LblEscola->text().isEmpty() &&
        !DaEscolaAoOrcamento(DM->connection(), (*Tabela())[QStringLiteral("NPED")].asInteger(), escola)) {
        nvx::ui::warning(QStringLiteral("Este orçamento já recebeu uma escola em outra estação."));
        // The list is stale once another workstation has filled in the school, so it is read again
        // to drop that quote.
        Reabre();
    }
    MostraLista();
}

void TFrmInc_Escola::Cancelar()
{
    MostraLista();
}

void registraIncEscola()
{
    nvx::core::registraTelaSimples<TFrmInc_Escola>(QStringLiteral("TFrmInc_Escola"));
}

} // namespace nvx::consignment
