/*
 * Turns the inherited sales screen into one that asks for a customer or event, a product and a
 * single date, and shows what is still held. The constructor hides or relabels the inherited
 * fields and adds the product fields below them. A click on view or print goes through AbreMov,
 * which checks the fields and fills Linhas, and then the report is built from those rows. The
 * customer and product choices only fill the fields, so nothing is queried for the report before
 * that click.
 */
#include "consignment/inventario/tfrminvcli.h"
#include "consignment/tfrmrinvcli.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace nvx::consignment {

using core::DM;

namespace {

// The parent widget owns the field and deletes it.
QLineEdit* campoInvCli(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

// Works on the widgets and the grid the base constructor has already created, so it can only
// rearrange them here, after the base is built. The rows added start at 5, below the inherited
// ones.
TFrmInvcli::TFrmInvcli(QWidget* parent) : TFrmCVdProd(parent)
{
    setObjectName(QStringLiteral("FrmInvcli"));
    setWindowTitle(QStringLiteral("Inventário de Exame/Congresso"));
    // What the sales screen has and this one does not use.
    for (QWidget* w : {static_cast<QWidget*>(dtInicio), static_cast<QWidget*>(Promocao), static_cast<QWidget*>(EdtVend),
                       static_cast<QWidget*>(LblVend), static_cast<QWidget*>(Filtro), static_cast<QWidget*>(Grupo)})
        w->hide();
    // These labels are not members, so they are looked up by object name; a name that isn't found
    // is skipped.
    for (const char* nome : {"LblAte", "LblVendedor"})
        if (auto* l = Corpo->findChild<QLabel*>(QLatin1String(nome)))
            l->hide();
    if (auto* l = Corpo->findChild<QLabel*>(QStringLiteral("LblPeriodo")))
        l->setText(QStringLiteral("Data:"));
    // The date takes the start field's place.
    Grade->removeWidget(dtFim);
    Grade->addWidget(dtFim, 0, 1);
    if (auto* l = Corpo->findChild<QLabel*>(QStringLiteral("LblEdt")))
        l->setText(QStringLiteral("Cliente:"));
    // Leaves room for codes longer than the six characters from which EdtEditChange starts to look
    // up.
    EdtEdit->setMaxLength(8);
    EdtEdit->setToolTip(QStringLiteral("Digite/Selecione o cliente"));
    BtnEditora->setText(QStringLiteral("&C"));
    BtnEditora->setToolTip(QStringLiteral("Selecione o cliente"));
    LblEditora->setText(QStringLiteral("Todos os clientes"));
    Grade->addWidget(core::CriaRotulo(Corpo, "LblCod", "#Livro/ISBN"), 5, 0);
    EdtCod = campoInvCli(Corpo, "EdtCod");
    EdtCod->setToolTip(QStringLiteral("Digite o código, o ISBN ou passe o leitor"));
    Grade->addWidget(EdtCod, 5, 1);
    BtnPesq = core::CriaBotao(Corpo, "BtnPesq", "&Pesquisar", 0, "Pesquisar por código ou título");
    Grade->addWidget(BtnPesq, 5, 2, 1, 2, Qt::AlignLeft);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblAutor", "Autor"), 6, 0);
    EdtAutor = campoInvCli(Corpo, "EdtAutor");
    Grade->addWidget(EdtAutor, 6, 1, 1, 3);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblTit", "Título"), 7, 0);
    EdtTit = campoInvCli(Corpo, "EdtTit");
    Grade->addWidget(EdtTit, 7, 1, 1, 3);
    Ordem = new core::GrupoRadio(Corpo, "Ordem", "Classificação:", {"Código", "Nome"}, 0);
    Grade->addWidget(Ordem, 8, 0, 1, 2);
    BtnLimpar = core::CriaBotao(Corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    Grade->addWidget(BtnLimpar, 8, 2, 1, 2, Qt::AlignLeft);
    LblMov = core::CriaRotulo(Corpo, "LblMov", "Movimentação de Exame/Congresso");
    // Shown by AbreMov while the movements are counted and hidden again once the report closes.
    LblMov->hide();
    Grade->addWidget(LblMov, 9, 0, 1, 2);
    Barra = new QProgressBar(Corpo);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setValue(0);
    Grade->addWidget(Barra, 9, 2, 1, 2);
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    // Enter in the code field searches like the button, so a code can be typed and confirmed
    // without the mouse.
    core::AoEnter(EdtCod, [this] { BtnPesqClick(); });
    resize(520, 400);
}

// Shows the name as the code is typed. Below six characters no lookup is made, and a short or
// unknown code leaves the name blank. When the lookup succeeds, the name is read from the record
// it left open in DM->CF.
void TFrmInvcli::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    const bool achou = codigo.size() >= 6 && Bib::AbreCliforn(QStringLiteral("C"), codigo);
    LblEditora->setText(achou ? DM->CF[QStringLiteral("NOME")].asString().trimmed() : QString());
}

void TFrmInvcli::BtnEditoraClick()
{
    core::EscolheParte(QStringLiteral("TFrmCliforn"), EdtEdit, LblEditora, this, QStringLiteral("BtnEditora"));
}

void TFrmInvcli::BtnLimparClick()
{
    for (QLineEdit* e : {EdtEdit, EdtCod, EdtAutor, EdtTit})
        e->clear();
    // Must come after the fields are cleared: clearing the code runs EdtEditChange, which blanks
    // this label.
    LblEditora->setText(QStringLiteral("Todos os clientes"));
}

void TFrmInvcli::BtnPesqClick()
{
    const QVariantMap p = core::EscolheProduto(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this);
    // An empty result means no product was chosen; the typed texts stay and the cursor returns to
    // the code.
    if (p.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p.value(QStringLiteral("nbook")).toString().trimmed());
    EdtAutor->setText(p.value(QStringLiteral("author")).toString().trimmed());
    EdtTit->setText(p.value(QStringLiteral("title")).toString().trimmed());
}

// Checks the fields before touching Linhas, so a refused run keeps the previous rows. Either code
// is enough, and both may be given.
bool TFrmInvcli::AbreMov(CriteriosInvCli& k)
{
    // Starts from empty criteria so nothing of an earlier run remains in the caller's structure.
    k = {};
    k.cliente = EdtEdit->text().trimmed();
    k.nbook = EdtCod->text().trimmed();
    if (k.cliente.isEmpty() && k.nbook.isEmpty()) {
        ui::showMessage(QStringLiteral("Preencha o código do cliente ou do produto"));
        return false;
    }
    if (!Bib::TentaConverteData(dtFim->text(), &k.data)) {
        ui::error(QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return false;
    }
    k.porNome = Ordem->currentIndex() == 1;
    core::Ampulheta ampulheta;
    LblMov->show();
    // The bar follows the grouped rows read. Pending events are handled only at every 500th row to
    // keep the count fast, and without user input, so a second click can't start another run while
    // Linhas is being filled.
    InventarioCliente(DM->connection(), k, Linhas, [this](int feitas, int total) {
        Barra->setMaximum(total);
        Barra->setValue(feitas);
        if (feitas % 500 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return true;
}

// Serves both the view and the print button; the sender tells MostraRelatorio which one was used.
void TFrmInvcli::BtnVisClick(QObject* Sender)
{
    CriteriosInvCli k;
    if (!AbreMov(k))
        return;
    {
        TFrmRInvCli r(Linhas, this);
        r.QR.title = windowTitle();
        // The customer wins when both codes are given, as in the query: "Inventário: 31/03/2026 -
        // C00001 ANA", or with only a product "Inventário: 31/03/2026 - 000010 ANATOMIA".
        r.titulo = QStringLiteral("Inventário: ") + dtFim->text().trimmed() + QStringLiteral(" - ")
                   + (k.cliente.isEmpty() ? k.nbook + QLatin1Char(' ') + EdtTit->text().trimmed()
                                          : k.cliente + QLatin1Char(' ') + LblEditora->text().trimmed());
        core::MostraRelatorio(r, Sender == BtnImp);
    }
    // Reached only after the report has closed, so the bar stays full while it is open.
    Barra->setValue(0);
    LblMov->hide();
}

} // namespace nvx::consignment
