/*
 * Runs a stock position enquiry: it collects the criteria, loads the matching rows and previews or
 * prints them in one of four reports. Typing in the publisher, branch or section field refreshes
 * the label beside it through textChanged handlers, and the pickers write into the same fields.
 * criterios() turns the fields into one value that decides both the rows loaded into Est and the
 * report class used. BtnVisClick and EstNeg share Est; the reports take it by reference, so it
 * must stay open until they have been shown.
 */
#include "stock/posicao/tfrmcest.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/colunasrelatorio.h"
#include "core/forms/componentes.h"
#include "core/forms/escolhas.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"
#include "stock/posicao/tfrmrest.h"
#include "stock/posicao/tfrmrestl.h"
#include "stock/posicao/tfrmrgest.h"
#include "stock/posicao/tfrmrgestl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::stock {

using core::DM;

namespace {

// Qt selects index 0 when items are added to an empty combo, so criterios() reads 0 until the user
// chooses something else. `pai` owns the widget.
QComboBox* listaCEst(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

// QLineEdit applies the maximum length to setText as well, so a code written by a picker is also
// cut at `tamanho` characters.
QLineEdit* codigoCEst(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    core::Maiusculas(e);
    return e;
}

} // namespace

TFrmCEst::TFrmCEst(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmCEst"));
    setWindowTitle(QStringLiteral("Posição de Estoque"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "Label1", "Editora:"), 0, 0);
    EdtEdit = codigoCEst(corpo, "EdtEdit", 8);
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    g->addWidget(EdtEdit, 0, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", "Todas as editoras");
    g->addWidget(LblEditora, 0, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label2", "Espec:"), 1, 0);
    EdtEspec = codigoCEst(corpo, "EdtEspec", 8);
    // Nothing looks up a name when this text changes, so the field takes no typing; BtnEspecClick
    // writes code and name together and BtnLimparClick resets both.
    EdtEspec->setReadOnly(true);
    g->addWidget(EdtEspec, 1, 1);
    BtnEspec = core::CriaBotaoSeletor(corpo, "BtnEspec", "&S", "Selecione a especialidade");
    g->addWidget(BtnEspec, 1, 2);
    LblEspec = core::CriaRotulo(corpo, "LblEspec", "Todas as especialidades");
    g->addWidget(LblEspec, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label3", "Filial:"), 2, 0);
    EdtFilial = codigoCEst(corpo, "EdtFilial", 3);
    g->addWidget(EdtFilial, 2, 1);
    BtnFilial = core::CriaBotaoSeletor(corpo, "BtnFilial", "&F", "Selecione a filial");
    g->addWidget(BtnFilial, 2, 2);
    LblFilial = core::CriaRotulo(corpo, "LblFilial", "Estoque local");
    g->addWidget(LblFilial, 2, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label4", "Seção:"), 3, 0);
    EdtSecao = codigoCEst(corpo, "EdtSecao", 8);
    g->addWidget(EdtSecao, 3, 1);
    LblSecao = core::CriaRotulo(corpo, "LblSecao", "Todas as seções");
    g->addWidget(LblSecao, 3, 3);
    MostrarZerado = new QCheckBox(QStringLiteral("Mostrar estoque zerado"), corpo);
    MostrarZerado->setObjectName(QStringLiteral("MostrarZerado"));
    // Stays hidden until a publisher is found or picked.
    MostrarZerado->setVisible(false);
    g->addWidget(MostrarZerado, 4, 1, 1, 3);
    g->addWidget(core::CriaRotulo(corpo, "Label5", "Classificação:"), 5, 0);
    // The position of each text is the value passed on as k.ordem, and likewise k.grupo for the
    // grouping list below, so reordering the texts changes what is asked for. BtnVisClick relies
    // on group 0 meaning ungrouped.
    EdtOrdem = listaCEst(corpo, "EdtOrdem",
                         {QStringLiteral("Código"), QStringLiteral("Autor"), QStringLiteral("Título"), QStringLiteral("Local")});
    g->addWidget(EdtOrdem, 5, 1, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "Label6", "Agrupar:"), 6, 0);
    EdtGrupo = listaCEst(corpo, "EdtGrupo", {QStringLiteral("Geral"), QStringLiteral("Editora"), QStringLiteral("Especialidade")});
    g->addWidget(EdtGrupo, 6, 1, 1, 2);
    RGValor = new core::GrupoRadio(corpo, "RGValor", "Valor do Produto", {"Preço de Venda Atual", "Preço de Custo Médio"}, 0);
    g->addWidget(RGValor, 7, 0, 1, 3);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar");
    g->addWidget(BtnLimpar, 8, 0);
    // The cast needs the base form to have installed a QVBoxLayout; index 0 puts the criteria
    // above whatever that layout already holds.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    BtnVis->setText(QStringLiteral("&Visualizar"));
    BtnImp->setText(QStringLiteral("&Imprimir"));
    BtnSair->setText(QStringLiteral("S&air"));
    // Passing BtnImp as the sender is what makes BtnVisClick print instead of preview.
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    Liga(BtnLimpar, [this] { BtnLimparClick(); });
    Liga(BtnEditora, [this] { BtnEditoraClick(); });
    Liga(BtnEspec, [this] { BtnEspecClick(); });
    Liga(BtnFilial, [this] { BtnFilialClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    // Connected before the branch is preset, so that setText runs EdtFilialChange and fills
    // LblFilial. An empty branch code changes no text, raises no signal and leaves "Estoque local"
    // in place.
    connect(EdtFilial, &QLineEdit::textChanged, this, [this] { EdtFilialChange(); });
    connect(EdtSecao, &QLineEdit::textChanged, this, [this] { EdtSecaoChange(); });
    // The current branch is preset.
    EdtFilial->setText(core::principal().vFilial);
    resize(560, 380);
}

CriteriosPosicao TFrmCEst::criterios() const
{
    CriteriosPosicao k;
    k.filial = EdtFilial->text().trimmed();
    k.filialAtual = core::principal().vFilial;
    k.editora = EdtEdit->text().trimmed();
    k.espec = EdtEspec->text().trimmed();
    k.secao = EdtSecao->text().trimmed();
    // The tick survives when the box is hidden, so visibility is tested too. With a publisher
    // found and the box ticked, erasing one of the six characters hides the box and this becomes
    // false.
    k.zerados = MostrarZerado->isVisible() && MostrarZerado->isChecked();
    k.ordem = EdtOrdem->currentIndex();
    k.grupo = EdtGrupo->currentIndex();
    k.custo = RGValor->currentIndex() == 1;
    return k;
}

// Only a code of exactly six characters is looked up, though the field accepts eight: five
// characters blank the label without a search. AchaFornecedor must run before NOME is read from
// DM->Fornec, and the && keeps that order.
void TFrmCEst::EdtEditChange()
{
    const QString codigo = EdtEdit->text().trimmed();
    const bool achou = codigo.size() == 6 && Bib::AchaFornecedor(codigo);
    LblEditora->setText(achou ? DM->Fornec[QStringLiteral("NOME")].asString().trimmed() : QString());
    MostrarZerado->setVisible(achou);
}

void TFrmCEst::EdtFilialChange()
{
    const QString codigo = EdtFilial->text().trimmed();
    LblFilial->setText(codigo.isEmpty() ? QStringLiteral("Estoque local") : Bib::NomeCliforn(codigo, QStringLiteral("X")));
}

void TFrmCEst::EdtSecaoChange()
{
    const QString codigo = EdtSecao->text().trimmed();
    if (codigo.isEmpty()) {
        LblSecao->setText(QStringLiteral("Todas as seções"));
        return;
    }
    // Runs on each change of the text, so a partly typed code is looked up too; a null result
    // becomes an empty label.
    const QVariant nome = DM->connection().scalar(QStringLiteral("select nome from secao where codigo = ?"), {codigo});
    LblSecao->setText(nome.toString().trimmed());
}

// A successful pick shows the zero-stock box whatever the length of the code, unlike typing, which
// needs six characters.
void TFrmCEst::BtnEditoraClick()
{
    if (core::EscolheParte(QStringLiteral("TFrmForn"), EdtEdit, LblEditora, this, QStringLiteral("BtnEditora")))
        MostrarZerado->setVisible(true);
}

void TFrmCEst::BtnEspecClick()
{
    QString codigo, nome;
    if (!core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                 QStringLiteral("select * from espec order by nome"), codigo, nome, this))
        return;
    EdtEspec->setText(codigo.trimmed());
    LblEspec->setText(nome.trimmed());
}

void TFrmCEst::BtnFilialClick()
{
    const QVariantMap r = core::escolheEmTela({QStringLiteral("TFrmFilial"), {}}, this, QStringLiteral("BtnFilial"));
    if (r.isEmpty())
        return;
    // LblFilial is not written here: the changed text runs EdtFilialChange, which finds the name.
    EdtFilial->setText(r.value(QStringLiteral("CODIGO")).toString().trimmed());
}

void TFrmCEst::BtnLimparClick()
{
    // Clearing a filled field runs its handler at once, and EdtEditChange then blanks LblEditora
    // and hides MostrarZerado. The "Todas as editoras" text therefore has to be set after the
    // clear.
    EdtEdit->clear();
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    EdtEspec->clear();
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    EdtSecao->clear();
    LblSecao->setText(QStringLiteral("Todas as seções"));
    EdtFilial->setText(core::principal().vFilial);
    EdtOrdem->setCurrentIndex(0);
    EdtGrupo->setCurrentIndex(0);
    EdtEdit->setFocus();
}

void TFrmCEst::BtnVisClick(QObject* Sender)
{
    const CriteriosPosicao k = criterios();
    {
        // The inner block ends the Ampulheta as soon as the rows are open, before a message or a
        // report appears.
        core::Ampulheta ampulheta;
        AbrePosicaoEstoque(Est, DM->connection(), k);
    }
    if (Est.isEmpty()) {
        Est.close();
        ui::showMessage(QStringLiteral("Não existe estoque com estes critérios"));
        EdtEdit->setFocus();
        return;
    }
    // The speciality label goes into the title only when a code was chosen; otherwise its "Todas
    // as especialidades" text is replaced by an empty string.
    const QString titulo =
        TituloPosicao(k, LblFilial->text(), LblEditora->text(), k.espec.isEmpty() ? QString() : LblEspec->text());
    const bool imprime = Sender == BtnImp;
    // `titulo` belongs to each report class and not to TFrmModRel, so it comes as a second
    // reference. It is filled after the report is built but before it is shown.
    const auto mostra = [&](core::TFrmModRel& r, QString& t) {
        t = titulo;
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, imprime);
    };
    // A code in the picker: the portrait lists of shop and deposit; none: the landscape
    // ones with exam and consigned stock.
    if (!k.filial.isEmpty()) {
        if (k.grupo == 0) {
            TFrmREst r(Est, this);
            mostra(r, r.titulo);
        } else {
            TFrmRGEst r(Est, k.grupo, this);
            mostra(r, r.titulo);
        }
    } else if (k.grupo == 0) {
        TFrmREstl r(Est, this);
        mostra(r, r.titulo);
    } else {
        TFrmRGEstl r(Est, k.grupo, this);
        mostra(r, r.titulo);
    }
    Est.close();
}

// Ignores the fields on the screen: only the current branch and the negative flag are set, the
// rest keeps the defaults of CriteriosPosicao. The result goes to the ungrouped landscape report
// as a preview, and the screen closes even when no rows are found.
void TFrmCEst::EstNeg()
{
    CriteriosPosicao k;
    k.filialAtual = core::principal().vFilial;
    k.negativo = true;
    {
        core::Ampulheta ampulheta;
        AbrePosicaoEstoque(Est, DM->connection(), k);
    }
    if (Est.isEmpty()) {
        ui::showMessage(QStringLiteral("Não existe estoque com estes critérios"));
    } else {
        TFrmREstl r(Est, this);
        r.titulo = QStringLiteral("Estoque Negativo");
        r.QR.title = windowTitle();
        core::MostraRelatorio(r, false);
    }
    Est.close();
    close();
}

} // namespace nvx::stock
