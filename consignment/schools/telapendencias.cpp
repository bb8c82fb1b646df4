/*
 * Runs the part that the pending-purchase screens share, from the criteria to a previewed or
 * printed report. The constructor adds the publisher row and the report type to the base filter
 * form. A button press has CriaRelatorio check the criteria, let the derived screen open Pend and
 * then ask it for the report, which MostraRelatorio shows. The constructor needs core::DM to exist
 * already, since Pend takes its connection.
 */
#include "consignment/schools/telapendencias.h"
#include "consignment/schools/escolas.h"
#include "consignment/schools/pendenciascompra.h"
#include "consignment/schools/relatorioescola.h"
#include "consignment/schools/tfrmpended.h"
#include "consignment/schools/tfrmpendesc.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nvx::consignment {

TelaPendencias::TelaPendencias(const char* nome, const char* titulo, QWidget* parent)
    : TFrmModFiltro(parent), Pend(&core::DM->connection())
{
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(QString::fromUtf8(titulo));
    LblProcesso->setText(windowTitle());
    resize(460, 250);
    // The cast is unchecked: the base form must have a QVBoxLayout. The inserts at 0, 1 and 2
    // below put the new rows above what the base form already placed there.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(8, 40, 8, 0);
    Criterios = new QGridLayout;
    v->insertLayout(0, Criterios);
    auto* editora = new QHBoxLayout;
    editora->addWidget(core::CriaRotulo(this, "TitEditora", "Editora:"));
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(6);
    EdtEdit->setFixedWidth(70);
    core::Maiusculas(EdtEdit);
    editora->addWidget(EdtEdit);
    BtnEditora = core::CriaBotao(this, "BtnEditora", "&F", 5, "Selecione a editora");
    // In a dialog, Enter can press an auto-default button; without this, Enter in a field could
    // open the publisher picker.
    BtnEditora->setAutoDefault(false);
    editora->addWidget(BtnEditora);
    LblEditora = core::CriaRotulo(this, "LblEditora", "Todas as Editoras");
    editora->addWidget(LblEditora, 1);
    v->insertLayout(1, editora);
    Tipo = new core::GrupoRadio(this, "Tipo", "Tipo", {"Detalhado", "Resumido"}, 0);
    v->insertWidget(2, Tipo);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnEditora, [this] { escolheEditora(EdtEdit, this, "BtnEditoraClick"); });
    connect(EdtEdit, &QLineEdit::textChanged, this,
            [this] { LblEditora->setText(nomeEditora(EdtEdit->text(), QStringLiteral("Todos os fornecedores"))); });
}

CriteriosPendencia TelaPendencias::criterios() const
{
    // Only the shared criteria are filled in; the period and the school keep their empty defaults,
    // for the screen that needs them to set.
    CriteriosPendencia c;
    c.filial = core::principal().vFilial;
    c.editora = EdtEdit->text().trimmed();
    c.resumido = Tipo->currentIndex() == 1;
    return c;
}

std::unique_ptr<core::TFrmModRel> TelaPendencias::CriaRelatorio()
{
    if (!criteriosCompletos())
        return nullptr;
    {
        core::Ampulheta ampulheta;
        selecionaPendencias();
        if (Pend.isEmpty()) {
            // The wait indicator is switched off by hand because its object lives until the
            // return, which comes after the message has been closed.
            ampulheta.desliga();
            ui::showMessage(QStringLiteral("Não existem pedidos pendentes com estes critérios"));
            return nullptr;
        }
    }
    return relatorio(Tipo->currentIndex() == 1);
}

void TelaPendencias::BtnVisClick(QObject* Sender)
{
    // The temporary pointer keeps the report alive until MostraRelatorio returns and then frees
    // it. Any sender other than BtnVis prints.
    MostraRelatorio(CriaRelatorio().get(), Sender == BtnVis);
}

void registraPendencias()
{
    core::registraTelaSimples<TFrmPendEd>(QStringLiteral("TFrmPendEd"));
    core::registraTelaSimples<TFrmPendEsc>(QStringLiteral("TFrmPendEsc"));
}

} // namespace nvx::consignment
