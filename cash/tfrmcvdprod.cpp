/*
 * Turns the fields of the screen into a CriteriosVendas and runs either the product query or the
 * product and salesperson query, each with its own report. The work is split so that derived
 * screens can reuse it: criterios reads the fields, while tituloRelatorio and subtituloRelatorio
 * word the headings from the same fields. The event restriction lives in the text of LblProcesso,
 * written by defineEvento and parsed again by both criterios and tituloRelatorio, so other text
 * put in that label would reach both.
 */
#include "cash/tfrmcvdprod.h"
#include "cash/camposvendas.h"
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrvdprod.h"
#include "cash/tfrmrvdprod2.h"
#include "cash/vendasproduto/vendasproduto.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

TFrmCVdProd::TFrmCVdProd(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCVdProd"));
    setWindowTitle(QStringLiteral("Vendas por Produto"));
    Corpo = new QWidget(this);
    Grade = new QGridLayout(Corpo);
    Grade->setContentsMargins(8, 36, 8, 4);
    const CampoPeriodo periodo = CampoPeriodo::cria(Corpo, Grade, 0);
    dtInicio = periodo.inicio;
    dtFim = periodo.fim;
    CriaCampoEditora(Corpo, Grade, 1, EdtEdit, BtnEditora, LblEditora);
    Promocao = new QCheckBox(QStringLiteral("Produtos em Promoção"), Corpo);
    Promocao->setObjectName(QStringLiteral("Promocao"));
    Promocao->setToolTip(QStringLiteral("Mostrar somente produtos em promoção"));
    Grade->addWidget(Promocao, 2, 1, 1, 3);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblVendedor", "Vendedor:"), 3, 0);
    EdtVend = new QComboBox(Corpo);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    EdtVend->setToolTip(QStringLiteral("Selecione o vendedor"));
    EdtVend->setMaxVisibleItems(8);
    Grade->addWidget(EdtVend, 3, 1, 1, 2);
    LblVend = core::CriaRotulo(Corpo, "LblVend", "Todos os vendedores");
    Grade->addWidget(LblVend, 3, 3);
    // The positions matter more than the captions: criterios maps indexes 1 and 2 of this group to
    // a person type, and BtnVisClick tests index 1 of Grupo below.
    Filtro = new core::GrupoRadio(Corpo, "Filtro", "Filtrar", {"Todos os clientes", "Pessoa Física", "Pessoa Jurídica"}, 0);
    Grade->addWidget(Filtro, 4, 0, 1, 2);
    Grupo = new core::GrupoRadio(Corpo, "Grupo", "Agrupar por:", {"Produto", "Produto/Vendedor"}, 0);
    Grade->addWidget(Grupo, 4, 2, 1, 2);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Corpo, 1);
    // BtnVisClick is virtual, so in a derived screen this button runs the replacement, which gets
    // BtnImp as Sender and has to tell printing from viewing by it.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // Bound here, dispatched at run time: a derived screen's handlers take over.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    // Only a choice by the user emits activated. Code that selects a salesperson with
    // setCurrentIndex must call EdtVendChange itself, or LblVend keeps the old name, which
    // subtituloRelatorio then prints.
    connect(EdtVend, &QComboBox::activated, this, [this] { EdtVendChange(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    resize(500, 330);
}

void TFrmCVdProd::FormShow()
{
    // The list is filled when the form is shown, not in the constructor, so a salesperson cannot
    // be preselected before that.
    PreencheVendedores(EdtVend);
}

void TFrmCVdProd::EdtEditChange()
{
    MostraNomeEditora(EdtEdit, LblEditora);
}

void TFrmCVdProd::BtnEditoraClick()
{
    EscolheEditora(this, EdtEdit, LblEditora);
}

void TFrmCVdProd::EdtVendChange()
{
    LblVend->setText(NomeVendedorEscolhido(EdtVend));
}

void TFrmCVdProd::defineEvento(const QString& codigo, const QString& nome)
{
    LblProcesso->setText(RestricaoEvento::rotulo(codigo, nome));
}

bool TFrmCVdProd::criterios(CriteriosVendas& c) const
{
    // When the period does not read, the fields below are never set, so a caller must stop on
    // false, as BtnVisClick does, instead of querying with a half-filled c.
    if (!CampoPeriodo{dtInicio, dtFim}.le(c))
        return false;
    c.filial = core::principal().vFilial;
    c.editora = EdtEdit->text().trimmed();
    c.vendedor = EdtVend->currentData().toString();
    c.promocao = Promocao->isChecked();
    const int f = Filtro->currentIndex();
    // Index 1 becomes 'F' and 2 becomes 'J'; the first option gives a null QChar, which stands for
    // no person type chosen.
    c.pessoa = f == 1 ? QLatin1Char('F') : f == 2 ? QLatin1Char('J') : QChar();
    c.evento = RestricaoEvento::doRotulo(LblProcesso->text()).codigo;
    return true;
}

QString TFrmCVdProd::tituloRelatorio(const QString& prefixo) const
{
    const RestricaoEvento evento = RestricaoEvento::doRotulo(LblProcesso->text());
    return prefixo + (evento.ativa() ? evento.titulo : CampoPeriodo{dtInicio, dtFim}.texto());
}

QString TFrmCVdProd::subtituloRelatorio() const
{
    QString s;
    if (!EdtEdit->text().trimmed().isEmpty())
        s = QStringLiteral("Editora: ") + LblEditora->text();
    // The leading blanks separate this part from the publisher. With a salesperson but no
    // publisher, the subtitle simply starts with them.
    if (!EdtVend->currentData().toString().isEmpty())
        s += QStringLiteral("   Vendedor: ") + LblVend->text();
    return s;
}

void TFrmCVdProd::BtnVisClick(QObject* Sender)
{
    CriteriosVendas c;
    if (!criterios(c))
        return;
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
    core::Ampulheta ampulheta;
    // Index 1 is "Produto/Vendedor". This branch returns on its own, so the product query below
    // runs only for the other grouping.
    if (Grupo->currentIndex() == 1) {
        const auto linhas = consultaVendasProdutoVendedor(DM->connection(), c);
        ampulheta.desliga();
        if (linhas.empty()) {
            ui::showMessage(QStringLiteral("Não existem vendas neste período"));
            return;
        }
        // The second argument tells the report whether the rows were narrowed to one publisher; it
        // comes from c, the same criteria the query used.
        TFrmRVdProd2 rel(linhas, !c.editora.isEmpty(), this);
        rel.QR.title = windowTitle();
        rel.tit = tituloRelatorio(QStringLiteral("Vendas por Produto/Vendedor: "));
        rel.Cliente = subtituloRelatorio();
        SaidaRelatorio(rel, saida);
        return;
    }
    // The last argument is true only when ColunaEmpresa gives exactly "T" for ORDEMPED; an empty
    // or different value means false. It is read again on each run.
    const VendasProduto vendas = consultaVendasProduto(DM->connection(), c, ColunaEmpresa("ORDEMPED") == QLatin1String("T"));
    ampulheta.desliga();
    if (vendas.linhas.empty()) {
        ui::showMessage(QStringLiteral("Não existem vendas neste período"));
        return;
    }
    TFrmRVdProd rel(vendas, this);
    rel.QR.title = windowTitle();
    rel.tit = tituloRelatorio(QStringLiteral("Vendas por Produto: "));
    rel.Cliente = subtituloRelatorio();
    SaidaRelatorio(rel, saida);
}

} // namespace nvx::cash
