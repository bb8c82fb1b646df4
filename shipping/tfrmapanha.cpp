/*
 * Screen for the per-customer picking list: it supplies the query, captions and report that the
 * shared base screen needs. Loading, filtering and printing all work on the one dataset AxItSep.
 * The constructor sets the captions and then loads the list, and the base calls carrega again
 * after a successful build. Text printing goes through paginas, while the other print mode hands
 * AxItSep to the report.
 */
#include "shipping/tfrmapanha.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "shipping/produtoseparacao.h"
#include "shipping/tfrmrapanha.h"

#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

namespace nvx::shipping {

using core::DM;
using core::principal;

TFrmApanha::TFrmApanha(QWidget* parent)
    : TFrmApanhaBase(separacao::TipoApanha::PorCliente,
                     {"CLIFORN", "SHORTN", "NPED", "DTPED", "NBOOK", "ISBN", "TITLE", "QTDE"},
                     {"Cliente", "Editora", "Pedido", "Data", "#Livro", "ISBN", "Descrição", "Qtde"}, parent)
{
    setObjectName(QStringLiteral("FrmApanha"));
    setWindowTitle(QStringLiteral("Itens a Separar por Cliente"));
    BtnCF->setText(QStringLiteral("&C"));
    BtnCF->setToolTip(QStringLiteral("Selecione o cliente"));
    LblCF->setText(textoTodos());
    BtnFiltrar->setToolTip(QStringLiteral("Filtra o relatório, mostrando somente este cliente"));
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    FormCreate();
}

// The load starts here, from the derived constructor, because carrega is pure virtual in the base
// and cannot be reached while the base is still being constructed.
void TFrmApanha::FormCreate()
{
    carrega();
}

QString TFrmApanha::perguntaNovoRel() const
{
    return QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos a separar.\rContinuar?");
}

void TFrmApanha::carrega()
{
    // hora_ also goes into the next GeraApanha call, so it has to be refreshed with each load. An
    // invalid time leaves Inicio blank.
    hora_ = separacao::LeSituacaoApanha(DM->connection(), principal().vFilial).hora;
    Inicio->setText(hora_.isValid() ? hora_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
    AxItSep.close();
    AxItSep.setFiltered(false);
    AxItSep.setSql(QStringLiteral("select * from axitsep where filial = :filial order by nomecli, nomeff, title"));
    AxItSep.setParam(QStringLiteral("filial"), principal().vFilial);
    AxItSep.open();
    // Called directly so that LblCliente matches the new rows, or is cleared when the branch has
    // none.
    AxItSepAfterScroll();
}

void TFrmApanha::EdtCFChange()
{
    MostraNomeParte(EdtCF, LblCF, QStringLiteral("C"), 6);
}

QList<separacao::PaginaTexto> TFrmApanha::paginas(const separacao::CabecalhoTexto& cab)
{
    return separacao::PaginasApanhaCliente(linhasCarregadas(), cab);
}

void TFrmApanha::previsualiza()
{
    TFrmRApanha r(AxItSep, this);
    r.QR.title = windowTitle();
    r.QRPreview();
}

} // namespace nvx::shipping
