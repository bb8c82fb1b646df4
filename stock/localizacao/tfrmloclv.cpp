/*
 * Builds the screen that finds a product, shows its shelf location, quantities and weight, and
 * saves the first and last of these. A search stores the chosen code in produto_, and the OK
 * button acts only on that code, never on text typed since. When the code field no longer matches
 * produto_, OK turns into a new search, so a save always follows a search whose result was on
 * screen. After a save everything is emptied, produto_ included, and the next product starts from
 * the code field.
 */
#include "stock/localizacao/tfrmloclv.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/produtonovo.h"
#include "stock/localizacao/localizacaoproduto.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nvx::stock {

using core::DM;

namespace {

// Makes a line edit whose object name is its field name, with core::Maiusculas applied; the hint
// is read as UTF-8 because it can hold accents.
QLineEdit* editLocal(QWidget* pai, const char* nome, const char* dica = nullptr)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (dica)
        e->setToolTip(QString::fromUtf8(dica));
    core::Maiusculas(e);
    return e;
}

} // namespace

TFrmLocLv::TFrmLocLv(QWidget* parent)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmLocLv"));
    setWindowTitle(QStringLiteral("Localização/Peso de Produto"));
    auto* g = new QGridLayout(this);
    auto* titulo = core::CriaRotulo(this, "LblTitulo", "Localização de Produto");
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    g->addWidget(titulo, 0, 0, 1, 4);
    EdtCod = editLocal(this, "EdtCod");
    EdtAutor = editLocal(this, "EdtAutor");
    EdtTit = editLocal(this, "EdtTit");
    EdtLocEst = editLocal(this, "EdtLocEst", "Digite a localização do produto");
    EdtLocEst->setMaxLength(6);
    // Built apart from the text fields: it starts at "0", which saves no weight, and gets neither
    // Maiusculas nor a search on Enter.
    EdtPeso = new QLineEdit(QStringLiteral("0"), this);
    EdtPeso->setObjectName(QStringLiteral("EdtPeso"));
    EdtPeso->setToolTip(QStringLiteral("Digite o peso do produto (em gramas)"));
    EdtPeso->setAlignment(Qt::AlignRight);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "&Pesquisar");
    g->addWidget(core::CriaRotulo(this, "Label1", "#Livro/ISBN"), 1, 0);
    g->addWidget(EdtCod, 1, 1, 1, 2);
    g->addWidget(BtnPesq, 1, 3);
    g->addWidget(core::CriaRotulo(this, "Label2", "Autor"), 2, 0);
    g->addWidget(EdtAutor, 2, 1, 1, 3);
    g->addWidget(core::CriaRotulo(this, "Label3", "Título"), 3, 0);
    g->addWidget(EdtTit, 3, 1, 1, 3);
    g->addWidget(core::CriaRotulo(this, "Label4", "Local"), 4, 0);
    g->addWidget(EdtLocEst, 4, 1);
    g->addWidget(core::CriaRotulo(this, "Label5", "Peso (g)"), 4, 2);
    g->addWidget(EdtPeso, 4, 3);
    Estoque = core::CriaRotulo(this, "Estoque");
    g->addWidget(Estoque, 5, 0, 1, 4);
    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 9);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Cancelar", 10);
    g->addWidget(BtnOK, 6, 2);
    g->addWidget(BtnCancelar, 6, 3);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { close(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtLocEst})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    LISTA_IMAGENS(this);
}

// Forgets the previous product before anything else, so a search that ends with no choice leaves
// OK with nothing to save.
void TFrmLocLv::BtnPesqClick()
{
    produto_.clear();
    // Runs before EdtCod is read, so the search below uses whatever text the field holds after
    // this call.
    GeraProdutoNovo(EdtCod, this);
    const QVariantMap escolhido =
        Bib::EscolheProdutoPesquisa(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this, QStringLiteral("BtnPesqClick"));
    if (escolhido.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    produto_ = escolhido.value(QStringLiteral("nbook")).toString();
    // The field takes the product's own code, whatever was typed to find it; BtnOKClick compares
    // the two and would search again if they differed.
    EdtCod->setText(produto_);
    EdtAutor->setText(escolhido.value(QStringLiteral("author")).toString());
    EdtTit->setText(escolhido.value(QStringLiteral("title")).toString());
    if (EdtTit->text().isEmpty())
        return;
    const LocalizacaoProduto l = LeLocalizacao(DM->connection(), core::principal().vFilial, produto_);
    if (l.temEstoque) {
        EdtLocEst->setText(l.local);
        Estoque->setText(QStringLiteral("Disp: %1  Exame: %2  Cgr: %3  Dp: %4  Consig: %5")
                             .arg(l.disp)
                             .arg(l.exame)
                             .arg(l.ev)
                             .arg(l.dp)
                             .arg(l.consig));
    } else {
        // Without this the location of the product shown before would stay in the field and could
        // be saved to this one.
        EdtLocEst->clear();
        Estoque->clear();
    }
    // Shown with or without a stock row, since the weight belongs to the product and not to the
    // branch.
    EdtPeso->setText(QString::number(l.peso));
    EdtLocEst->setFocus();
}

void TFrmLocLv::BtnOKClick()
{
    if (produto_.isEmpty())
        return;
    // A code changed after the search names another product: it is searched for
    // first, and the user confirms the one found.
    if (EdtCod->text().trimmed() != produto_) {
        BtnPesqClick();
        return;
    }
    // The weight is checked before anything is written, so a refused weight leaves
    // the stored location as it was too.
    const std::optional<int> peso = PesoDigitado(EdtPeso->text());
    if (!peso) {
        ui::showMessage(QStringLiteral("Peso inválido"));
        EdtPeso->setFocus();
        return;
    }
    {
        // Lives only for this block, so it is gone before the fields are reset. An exception from
        // the write would skip the reset and keep what was typed.
        core::Ampulheta ampulheta;
        GravaLocalizacao(DM->connection(), core::principal().vFilial, produto_, EdtLocEst->text().trimmed(), *peso);
    }
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtLocEst})
        e->clear();
    Estoque->clear();
    EdtPeso->setText(QStringLiteral("0"));
    // Makes a second click on OK do nothing until another product is searched for.
    produto_.clear();
    EdtCod->setFocus();
}

} // namespace nvx::stock
