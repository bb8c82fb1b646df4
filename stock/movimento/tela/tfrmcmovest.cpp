/*
 * Asks for the criteria of the stock movement query, runs it and hands the rows to a report or a
 * workbook. The form extends the product sales form, hiding what it does not use and adding
 * branch, product, order and own-stock fields. Every output goes through BtnVisClick, which first
 * calls Calcula to check the criteria and refill Linhas, then chooses by the button pressed.
 * Reports read Linhas directly, so it must not change while one is shown.
 */
#include "stock/movimento/tela/tfrmcmovest.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/sheet/gravaplanilha.h"
#include "platform/ui/ui.h"
#include "stock/movimento/planilhamovimento.h"
#include "stock/movimento/tela/tfrmrmovest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace nvx::stock {

using core::DM;

namespace {

QLineEdit* campoMovEst(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Largest product count that may run with neither a publisher nor a product chosen; Calcula
// refuses only above it, so exactly 9000 still passes.
constexpr int kLimiteProdutosMovEst = 9000;

} // namespace

TFrmCMovEst::TFrmCMovEst(QWidget* parent) : TFrmCVdProd(parent)
{
    setObjectName(QStringLiteral("FrmCMovEst"));
    setWindowTitle(QStringLiteral("Movimentação de Estoque"));
    // These inherited widgets are hidden, not deleted, so the base class's pointers to them stay
    // valid.
    for (QWidget* w : {static_cast<QWidget*>(Promocao), static_cast<QWidget*>(EdtVend), static_cast<QWidget*>(LblVend),
                       static_cast<QWidget*>(Filtro), static_cast<QWidget*>(Grupo)})
        w->hide();
    // Looked up by object name, so a missing label is simply passed over.
    if (auto* l = Corpo->findChild<QLabel*>(QStringLiteral("LblVendedor")))
        l->hide();
    Grade->addWidget(core::CriaRotulo(Corpo, "LblFil", "Filial:"), 5, 0);
    EdtFilial = campoMovEst(Corpo, "EdtFilial");
    EdtFilial->setMaxLength(3);
    Grade->addWidget(EdtFilial, 5, 1);
    BtnFilial = core::CriaBotaoSeletor(Corpo, "BtnFilial", "&F", "Selecione a filial");
    Grade->addWidget(BtnFilial, 5, 2);
    LblFilial = core::CriaRotulo(Corpo, "LblFilial", "Todas as filiais");
    Grade->addWidget(LblFilial, 5, 3);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblCod", "#Livro/ISBN"), 6, 0);
    EdtCod = campoMovEst(Corpo, "EdtCod");
    EdtCod->setToolTip(QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    Grade->addWidget(EdtCod, 6, 1);
    BtnPesq = core::CriaBotao(Corpo, "BtnPesq", "Pesquisar");
    Grade->addWidget(BtnPesq, 6, 2, 1, 2, Qt::AlignLeft);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblAutor", "Autor"), 7, 0);
    EdtAutor = campoMovEst(Corpo, "EdtAutor");
    Grade->addWidget(EdtAutor, 7, 1, 1, 3);
    Grade->addWidget(core::CriaRotulo(Corpo, "LblTit", "Título"), 8, 0);
    EdtTit = campoMovEst(Corpo, "EdtTit");
    Grade->addWidget(EdtTit, 8, 1, 1, 3);
    // The position of each choice is the value Calcula stores in `ordem`: 0 title, 1 author, 2
    // code. Reordering the labels would change the sorting the user gets.
    Ordem = new core::GrupoRadio(Corpo, "Ordem", "Classificação:", {"Título", "Autor", "Código"}, 0);
    Grade->addWidget(Ordem, 9, 0, 1, 3);
    EstProprio = new QCheckBox(QStringLiteral("Estoque Próprio"), Corpo);
    EstProprio->setObjectName(QStringLiteral("EstProprio"));
    EstProprio->setToolTip(QStringLiteral("Marcar para mostrar somente Estoque próprio"));
    Grade->addWidget(EstProprio, 9, 3);
    Barra1 = new QProgressBar(Corpo);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    Grade->addWidget(Barra1, 10, 0, 1, 4);
    BtnXLS = core::CriaBotao(Corpo, "BtnXLS", "&Planilha", 0, "Gerar planilha em Excel");
    Grade->addWidget(BtnXLS, 11, 0);
    BtnLimpar = core::CriaBotao(Corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    Grade->addWidget(BtnLimpar, 11, 1);
    // Setting the text from code does not emit textEdited, so the handler connected below would
    // not fill in the name; the label is set here by hand.
    EdtFilial->setText(core::principal().vFilial);
    if (!EdtFilial->text().isEmpty())
        LblFilial->setText(Bib::NomeCliforn(EdtFilial->text(), QStringLiteral("X")));
    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    // The button passes itself as Sender, which is how BtnVisClick tells the workbook from the
    // reports.
    Liga(BtnXLS, [this] { BtnVisClick(BtnXLS); });
    connect(BtnFilial, &QToolButton::clicked, this, [this] { BtnFilialClick(); });
    // A branch typed in full shows its name.
    connect(EdtFilial, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString codigo = texto.trimmed();
        LblFilial->setText(codigo.isEmpty() ? QStringLiteral("Todas as filiais") : Bib::NomeCliforn(codigo, QStringLiteral("X")));
    });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    resize(540, 480);
}

// Looks a product up by whatever is typed in code, author and title, and writes the chosen one
// back into all three. Only the code reaches the query: Calcula does not read author or title, so
// they merely help to find a product. With no choice the fields stay as typed and the focus
// returns to the code.
void TFrmCMovEst::BtnPesqClick()
{
    const QVariantMap p = core::EscolheProduto(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this);
    if (p.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(p.value(QStringLiteral("nbook")).toString().trimmed());
    EdtAutor->setText(p.value(QStringLiteral("author")).toString().trimmed());
    EdtTit->setText(p.value(QStringLiteral("title")).toString().trimmed());
}

void TFrmCMovEst::BtnFilialClick()
{
    core::EscolheParte(QStringLiteral("TFrmFilial"), EdtFilial, LblFilial, this, QStringLiteral("BtnFilial"));
}

// An empty branch means all branches, so clearing does not bring back the user's own branch set by
// the constructor. The labels are reset by hand because clear() does not emit textEdited. Dates,
// order and the own-stock box keep their values.
void TFrmCMovEst::BtnLimparClick()
{
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtEdit, EdtFilial})
        e->clear();
    LblFilial->setText(QStringLiteral("Todas as Filiais"));
    LblEditora->setText(QStringLiteral("Todas as editoras"));
}

// Checks the dates before anything touches the database, and leaves Linhas as it was whenever it
// returns false. `k` is reset first, so nothing from an earlier run remains in it.
bool TFrmCMovEst::Calcula(CriteriosMovimento& k)
{
    k = {};
    if (!Bib::TentaConverteData(dtInicio->text(), &k.inicio)) {
        ui::error(QStringLiteral("Data inválida"));
        dtInicio->setFocus();
        return false;
    }
    if (!Bib::TentaConverteData(dtFim->text(), &k.fim)) {
        ui::error(QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return false;
    }
    k.filial = EdtFilial->text().trimmed();
    k.editora = EdtEdit->text().trimmed();
    k.nbook = EdtCod->text().trimmed().toUpper();
    k.proprio = EstProprio->isChecked();
    k.ordem = Ordem->currentIndex();
    // The count is last in the condition, so its query runs only when publisher and product are
    // both empty. A branch alone does not lift the limit, since the count takes no branch.
    if (k.editora.isEmpty() && k.nbook.isEmpty() && ContaProdutosMovimento(DM->connection()) > kLimiteProdutosMovEst) {
        ui::showMessage(QStringLiteral("Selecione uma Editora ou Produto para continuar"));
        EdtEdit->setFocus();
        return false;
    }
    core::Ampulheta ampulheta;
    Barra1->setValue(0);
    // The window is repainted only when `feitos` is a multiple of 200, to keep the event loop from
    // slowing the query. User input is held back meanwhile: a click handled here could start a
    // second run into Linhas while this one is still filling it.
    MovimentoEstoque(DM->connection(), k, Linhas, [this](int feitos, int total) {
        Barra1->setMaximum(total);
        Barra1->setValue(feitos);
        if (feitos % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return true;
}

// Mode and publisher code come from `k`, but the dates and the publisher's name come from the
// form's fields, so this must be called before the user can edit them again.
QString TFrmCMovEst::tituloMovimento(const CriteriosMovimento& k) const
{
    QString t = (k.proprio ? QStringLiteral("Movimentação de Estoque Próprio: ") : QStringLiteral("Movimentação de Estoque: "))
                + dtInicio->text().trimmed() + QStringLiteral(" a ") + dtFim->text().trimmed();
    if (!k.editora.isEmpty())
        t += QStringLiteral(" - ") + k.editora + QLatin1Char(' ') + LblEditora->text().trimmed();
    return t;
}

void TFrmCMovEst::BtnVisClick(QObject* Sender)
{
    CriteriosMovimento k;
    if (!Calcula(k))
        return;
    // The file name is asked for after the query has run. If it is empty, Linhas keeps the new
    // rows but nothing is written.
    if (Sender == BtnXLS) {
        const QString arquivo = sheet::ComExtensaoXlsx(
            ui::ui().saveFileName(QStringLiteral("Salvar planilha"), QString(), QStringLiteral("Planilha do Excel (*.xlsx)|*.xlsx")));
        if (arquivo.isEmpty())
            return;
        // A closed company table, or one without NOME, gives an empty name in the title instead of
        // stopping the export.
        const db::Field* empresa = DM->Empr.active() ? DM->Empr.findField(QStringLiteral("NOME")) : nullptr;
        const QString titulo = (empresa ? empresa->asString().trimmed() : QString())
                               + (k.proprio ? QStringLiteral(" - Movimento de Estoque Próprio: ") : QStringLiteral(" - Movimento de Estoque: "))
                               + dtInicio->text().trimmed() + QStringLiteral(" a ") + dtFim->text().trimmed();
        // The inner block ends the Ampulheta object before a message box opens; `ok` is declared
        // outside to outlive it.
        bool ok;
        {
            core::Ampulheta ampulheta;
            ok = GravaPlanilhaMovimento(Linhas, k.proprio, titulo, arquivo);
        }
        if (ok)
            ui::showMessage(QStringLiteral("Planilha gerada com sucesso."), QStringLiteral("Informação"));
        else
            ui::error(QStringLiteral("Não foi possível gravar o arquivo."), QStringLiteral("Erro"));
        return;
    }
    // Each report holds the address of its own `titulo`, a member the common base class lacks, so
    // it is passed separately. It must be filled before MostraRelatorio runs.
    const auto mostra = [&](core::TFrmModRel& r, QString& titulo) {
        titulo = tituloMovimento(k);
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, Sender == BtnImp);
    };
    // The two layouts are separate classes over the same Linhas. Each report is a local object
    // that ends with its branch, so it must be finished with when `mostra` returns.
    if (k.proprio) {
        TFrmRMovEstP r(Linhas, this);
        mostra(r, r.titulo);
    } else {
        TFrmRMovEst r(Linhas, this);
        mostra(r, r.titulo);
    }
}

} // namespace nvx::stock
