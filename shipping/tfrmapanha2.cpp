/*
 * Screen for numbered picking lists, showing the latest number of the branch and letting an
 * administrator delete it. It plugs its query, captions and report into the shared base screen and
 * adds one button of its own. carrega stores the latest number in napanha_, which then selects the
 * rows shown and names the list to delete. After a deletion the screen closes instead of loading
 * another list.
 */
#include "shipping/tfrmapanha2.h"
#include "core/admin/direitos.h"
#include "core/forms/componentes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "shipping/produtoseparacao.h"
#include "shipping/tfrmrapanha2.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace nvx::shipping {

using core::DM;
using core::principal;

TFrmApanha2::TFrmApanha2(QWidget* parent)
    : TFrmApanhaBase(separacao::TipoApanha::Numerada, {"NOMEFF", "NBOOK", "TITLE", "ISBN", "NPED", "QTDE"},
                     {"Editora", "#Livro", "Descrição", "ISBN", "Pedido", "Qtde"}, parent)
{
    setObjectName(QStringLiteral("FrmApanha2"));
    setWindowTitle(QStringLiteral("Itens a Separar (Apanha)"));
    EdtCF->setToolTip(QStringLiteral("Digite o código da Editora"));
    BtnCF->setText(QStringLiteral("&E"));
    BtnCF->setToolTip(QStringLiteral("Selecione a editora"));
    LblCF->setText(QStringLiteral("Todas as editoras"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtra o relatório, mostrando somente esta editora"));
    Repescagem->setToolTip(QStringLiteral("Ao gerar novo relatório repassa todos os pedidos em aberto"));
    BtnVis->setToolTip(QStringLiteral("Cria Novo Relatório a partir do último pedido do relatório anterior"));
    Barra1->setToolTip(QStringLiteral("Geração do novo relatório"));
    DBGrid1->setToolTip(QStringLiteral("Itens a separar"));
    BtnExcluiApanha = core::CriaBotao(Panel1, "BtnExcluiApanha", "&Exclui Ap", 0, "Exclui apanha atual");
    // The panel belongs to the inherited form. Without a layout there, the button still exists as
    // its child but is not positioned by this code.
    if (Panel1->layout())
        Panel1->layout()->addWidget(BtnExcluiApanha);
    Liga(BtnExcluiApanha, [this] { BtnExcluiApanhaClick(); });
    FormCreate();
}

// The right is checked after the load, and only the delete button depends on it. Users without
// ADMIN can still view, build and print.
void TFrmApanha2::FormCreate()
{
    carrega();
    BtnExcluiApanha->setEnabled(core::UsuarioTemDireito(QStringLiteral("ADMIN")));
}

QString TFrmApanha2::perguntaNovoRel() const
{
    return QStringLiteral("Você criará um novo relatório com os produtos a separar.\rContinuar?");
}

void TFrmApanha2::carrega()
{
    const separacao::SituacaoApanha s = separacao::LeSituacaoApanha(DM->connection(), principal().vFilial);
    hora_ = s.hora;
    napanha_ = s.ultima;
    // A number of 0 means there is no list yet, so the label stays blank. With number 12 it reads
    // "Apanha: 12 - " followed by hora_. The query below runs in both cases, so the grid is
    // refreshed even when nothing is found.
    Inicio->setText(napanha_ > 0 ? QStringLiteral("Apanha: %1 - %2")
                                       .arg(napanha_)
                                       .arg(hora_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                                 : QString());
    AxItSep.close();
    AxItSep.setFiltered(false);
    AxItSep.setSql(QStringLiteral("select * from axitsep where filial = :filial and napanha = :napanha "
                                  "order by nomeff, title"));
    AxItSep.setParam(QStringLiteral("filial"), principal().vFilial);
    AxItSep.setParam(QStringLiteral("napanha"), napanha_);
    AxItSep.open();
    AxItSepAfterScroll();
}

// A field that is empty or holds only spaces stands for all publishers and skips the name lookup.
// The lookup uses "F" where the per-customer screen uses "C".
void TFrmApanha2::EdtCFChange()
{
    if (EdtCF->text().trimmed().isEmpty())
        LblCF->setText(textoTodos());
    else
        MostraNomeParte(EdtCF, LblCF, QStringLiteral("F"), 6);
}

void TFrmApanha2::BtnExcluiApanhaClick()
{
    if (!ui::confirm(QStringLiteral("Você irá excluir a apanha atual. Continuar?"), QStringLiteral("Atenção")))
        return;
    bool excluiu = false;
    // Deletes the number loaded by carrega, not the row selected in the grid. The returned text is
    // shown whether or not the deletion happened, so excluiu alone decides if the screen closes.
    const QString msg = separacao::ExcluiApanha(DM->connection(), principal().vFilial, napanha_, &excluiu);
    ui::showMessage(msg);
    if (excluiu)
        close();
}

QList<separacao::PaginaTexto> TFrmApanha2::paginas(const separacao::CabecalhoTexto& cab)
{
    return separacao::PaginasApanhaOnda(linhasCarregadas(), cab);
}

void TFrmApanha2::previsualiza()
{
    // The report receives AxItSep itself rather than a copy made by linhasCarregadas, so the query
    // must stay open until QRPreview returns.
    TFrmRApanha2 r(AxItSep, this);
    r.QR.title = windowTitle();
    r.QRPreview();
}

} // namespace nvx::shipping
