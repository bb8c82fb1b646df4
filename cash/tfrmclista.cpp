/*
 * Builds a product price list from the criteria on the screen. The publisher is typed or picked,
 * the speciality comes from a combo that FormShow fills and BtnEspecClick can extend, and the
 * labels beside them show the names. BtnVisClick copies the controls into a
 * CriteriosListaProdutos, refuses an empty set, runs the query once and passes the rows to one of
 * two reports, according to the promotion box.
 */
#include "cash/tfrmclista.h"
#include "cash/analises/listaprodutos.h"
#include "cash/camposvendas.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrlista.h"
#include "cash/tfrmrlistap.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/componentes.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace nvx::cash {

using core::DM;

namespace {

// Shared by the constructor and BtnLimparClick, so the labels read the same at opening and after
// clearing.
const char* const kTodasEditoras = "Todas as editoras/fabricantes";
const char* const kTodasEspecialidades = "Todas as especialidades";

} // namespace

TFrmClista::TFrmClista(QWidget* parent) : TFrmModFiltro(parent)
{
    setObjectName(QStringLiteral("FrmClista"));
    setWindowTitle(QStringLiteral("Listagem de Produtos"));
    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(8, 36, 8, 4);
    g->addWidget(core::CriaRotulo(corpo, "LblEdt", "Editora/\nFabric"), 0, 0);
    EdtEdit = new QLineEdit(corpo);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(6);
    EdtEdit->setToolTip(QStringLiteral("Digite o código do fornecedor"));
    core::Maiusculas(EdtEdit);
    g->addWidget(EdtEdit, 0, 1);
    BtnEditora = core::CriaBotaoSeletor(corpo, "BtnEditora", "&E", "Selecione a editora");
    g->addWidget(BtnEditora, 0, 2);
    LblEditora = core::CriaRotulo(corpo, "LblEditora", kTodasEditoras);
    g->addWidget(LblEditora, 0, 3, 1, 2);
    g->addWidget(core::CriaRotulo(corpo, "LblEspecialidade", "Especialidade:"), 1, 0);
    EdtEspec = new QComboBox(corpo);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    EdtEspec->setToolTip(QStringLiteral("Digite/Selecione a especialidade"));
    g->addWidget(EdtEspec, 1, 1);
    BtnEspec = core::CriaBotaoSeletor(corpo, "BtnEspec", "&D", "Selecione a especialidade");
    g->addWidget(BtnEspec, 1, 2);
    LblEspec = core::CriaRotulo(corpo, "LblEspec", kTodasEspecialidades);
    g->addWidget(LblEspec, 1, 3, 1, 2);
    EdtDI = new core::GrupoRadio(corpo, "EdtDI", "Origem:", {"Am&bos", "&Nacional", "&Importado"}, 0);
    g->addWidget(EdtDI, 2, 0, 2, 2);
    EdtPromocao = new QCheckBox(QStringLiteral("Somente ítens em PROMOÇÃO!"), corpo);
    EdtPromocao->setObjectName(QStringLiteral("EdtPromocao"));
    g->addWidget(EdtPromocao, 2, 2, 1, 2);
    EdtPrManual = new QCheckBox(QStringLiteral("Produtos c/ Alt Manual de Preços"), corpo);
    EdtPrManual->setObjectName(QStringLiteral("EdtPrManual"));
    g->addWidget(EdtPrManual, 3, 2, 1, 2);
    RGStatus = new core::GrupoRadio(corpo, "RGStatus", "Status", {"&Comercializáveis", "Com &Status", "&Todos os ítens"}, 0);
    g->addWidget(RGStatus, 2, 4, 2, 1);
    BtnLimpar = core::CriaBotao(corpo, "BtnLimpar", "&Limpar", 0, "Limpa o conteúdo dos critérios de pesquisa");
    g->addWidget(BtnLimpar, 4, 0);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, corpo, 1);
    Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    // Also runs when the text is set by code, which fixes the order of steps in BtnLimparClick.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this] { EdtEditChange(); });
    // Raised by a user's choice only; code that moves the combo with setCurrentIndex must update
    // LblEspec itself.
    connect(EdtEspec, &QComboBox::activated, this, [this] { EdtEspecChange(); });
    Liga(BtnEditora, [this] { EscolheEditora(this, EdtEdit, LblEditora); });
    Liga(BtnEspec, [this] { BtnEspecClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    resize(600, 300);
}

void TFrmClista::FormShow()
{
    PreencheCodigos(EdtEspec, "ESPEC");
}

void TFrmClista::EdtEditChange()
{
    const QString c = EdtEdit->text().trimmed();
    // Looks up only a complete code of six characters, the most the field accepts. Shorter or
    // unknown codes blank the label, and the && keeps the database out of it until the sixth
    // character.
    LblEditora->setText(c.size() == 6 && Bib::AchaFornecedor(c) ? Bib::NomeCliforn(c, QStringLiteral("F")) : QString());
}

void TFrmClista::EdtEspecChange()
{
    if (!EdtEspec->currentData().toString().isEmpty())
        LblEspec->setText(NomeEscolhido(EdtEspec));
}

// Selects in the combo the speciality picked from the registry, so that BtnVisClick reads it from
// there like one chosen by hand. A cancelled choice changes nothing but the focus.
void TFrmClista::BtnEspecClick()
{
    QString codigo, nome;
    if (core::escolheNoCadastro(QStringLiteral("Cadastro de Especialidades"),
                                QStringLiteral("select * from espec order by nome"), codigo, nome, this)) {
        int i = EdtEspec->findData(codigo.trimmed());
        // findData gives -1 for a code the combo lacks. The item is then appended with the code as
        // its data, and its index is the new count less one: with 5 items before, the new one is
        // at 5.
        if (i < 0) {
            EdtEspec->addItem(codigo.trimmed() + QStringLiteral(" - ") + nome.trimmed(), codigo.trimmed());
            i = EdtEspec->count() - 1;
        }
        EdtEspec->setCurrentIndex(i);
        // Written here because setCurrentIndex does not raise activated, so EdtEspecChange does
        // not run.
        LblEspec->setText(nome.trimmed());
    }
    EdtEspec->setFocus();
}

void TFrmClista::BtnLimparClick()
{
    EdtEdit->clear();
    EdtEspec->setCurrentIndex(0);
    // Must follow the clearing of EdtEdit: that raises EdtEditChange, which blanks this label, and
    // the general text would be lost if it were set first.
    LblEditora->setText(QString::fromUtf8(kTodasEditoras));
    LblEspec->setText(QString::fromUtf8(kTodasEspecialidades));
    EdtEdit->setFocus();
}

void TFrmClista::BtnVisClick(QObject* Sender)
{
    CriteriosListaProdutos c;
    c.editora = EdtEdit->text().trimmed();
    c.especialidade = EdtEspec->currentData().toString();
    // Origin and status travel as plain option indexes, so the order of the options is part of the
    // contract with the query; origin 1 is national and 2 imported, as the subtitle below assumes.
    c.origem = EdtDI->currentIndex();
    c.promocao = EdtPromocao->isChecked();
    c.precoManual = EdtPrManual->isChecked();
    c.status = RGStatus->currentIndex();
    // The order comes from the company setting and not from the screen: "T" asks for title order.
    c.ordemTitulo = ColunaEmpresa("ORDEMPED") == QLatin1String("T");
    // Tested before the hourglass and the query, so an unfiltered listing of the catalogue is not
    // started.
    if (c.vazio()) {
        ui::showMessage(QStringLiteral("É necessário preencher pelo menos 1 campo de pesquisa."));
        EdtEspec->setFocus();
        return;
    }
    core::Ampulheta ampulheta;
    const auto produtos = consultaListaProdutos(DM->connection(), c);
    if (produtos.empty()) {
        ampulheta.desliga();
        ui::showMessage(QStringLiteral("Não existem Produtos com estes critérios"));
        EdtEspec->setFocus();
        return;
    }
    // Joins the criteria in a fixed order. A promotion of publisher ABC with imported items gives
    // "PROMOÇÃO! Editora: ABC - Importados"; origin 0 adds nothing.
    QString subtitulo;
    if (c.promocao)
        subtitulo = QStringLiteral("PROMOÇÃO! ");
    if (!c.editora.isEmpty())
        subtitulo += QStringLiteral("Editora: ") + Bib::NomeCliforn(c.editora, QStringLiteral("F")).trimmed();
    if (!c.especialidade.isEmpty())
        subtitulo += QStringLiteral("  Especialidade: ") + NomeEscolhido(EdtEspec);
    if (c.origem == 1)
        subtitulo += QStringLiteral(" - Nacionais");
    else if (c.origem == 2)
        subtitulo += QStringLiteral(" - Importados");
    const QString saida = Sender == BtnImp ? QStringLiteral("Imp") : QStringLiteral("Vis");
    ampulheta.desliga();
    // The same rows and subtitle serve both reports; the promotion box alone picks the class. Each
    // report is local to its branch, so title and subtitle have to be set before SaidaRelatorio is
    // called.
    if (c.promocao) {
        TFrmRListaP rel(produtos, this);
        rel.QR.title = windowTitle();
        rel.titulo = subtitulo;
        SaidaRelatorio(rel, saida);
    } else {
        TFrmRLista rel(produtos, this);
        rel.QR.title = windowTitle();
        rel.titulo = subtitulo;
        SaidaRelatorio(rel, saida);
    }
}

} // namespace nvx::cash
