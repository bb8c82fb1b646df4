/*
 * Posts a single entry or exit of stock for a product that was first found by a search.
 * BtnPesqClick settles the product and keeps its code in produto_. BtnOKClick posts only while the
 * code edit still shows that code; otherwise it runs the search and stops, so that posting takes
 * another OK. A finished posting empties the edits and produto_ for the next product.
 */
#include "stock/ajustes/tfrmajest.h"
#include "core/bib/bib_busca.h"
#include "core/forms/componentes.h"
#include "core/forms/telas.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "stock/ajustes/produtonovo.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace nvx::stock {

using core::DM;

namespace {

// pai owns the edit and deletes it along with its other children.
QLineEdit* edit(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// The product as it is registered now, for the posting.
ProdutoEstoque produto(const QString& nbook)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nbook, di, tpprod, moeda, list, sellpr, prcusto from livros where nbook = :nbook"));
    q.setParam(QStringLiteral("nbook"), nbook);
    q.open();
    const auto s = [&q](const char* c) -> const db::Field& { return q.fieldByName(QString::fromLatin1(c)); };
    // ProdutoEstoque is filled by position: LIST comes before SELLPR, and swapping these two
    // numbers would still compile.
    return {s("NBOOK").asString(), s("DI").asString(), s("TPPROD").asString(), s("MOEDA").asString(),
            s("LIST").asFloat(),   s("SELLPR").asFloat(), s("PRCUSTO").asFloat()};
}

} // namespace

TFrmAjest::TFrmAjest(QWidget* parent)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmAjest"));
    setWindowTitle(QStringLiteral("Ajuste de Estoque"));
    auto* g = new QGridLayout(this);
    EdtCod = edit(this, "EdtCod");
    EdtAutor = edit(this, "EdtAutor");
    EdtTit = edit(this, "EdtTit");
    EdtObs = edit(this, "EdtObs");
    // Upper-casing the code also lets a typed "gerar" match GERAR, which GeraProdutoNovo compares
    // exactly.
    for (QLineEdit* e : {EdtCod, EdtObs})
        core::Maiusculas(e);
    BtnPesq = core::CriaBotao(this, "BtnPesq", "&Pesquisar");
    g->addWidget(core::CriaRotulo(this, "Label1", "#Livro/ISBN"), 0, 0);
    g->addWidget(EdtCod, 0, 1);
    g->addWidget(BtnPesq, 0, 2);
    g->addWidget(core::CriaRotulo(this, "Label2", "Autor"), 1, 0);
    g->addWidget(EdtAutor, 1, 1, 1, 2);
    g->addWidget(core::CriaRotulo(this, "Label3", "Título"), 2, 0);
    g->addWidget(EdtTit, 2, 1, 1, 2);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    tipo->setObjectName(QStringLiteral("EdtES"));
    auto* lt = new QHBoxLayout(tipo);
    RbEntrada = new QRadioButton(QStringLiteral("&Entrada"), tipo);
    RbSaida = new QRadioButton(QStringLiteral("&Saída"), tipo);
    RbEntrada->setChecked(true);
    lt->addWidget(RbEntrada);
    lt->addWidget(RbSaida);
    g->addWidget(tipo, 3, 0, 1, 2);

    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // A whole number from 1: a zero or a fraction cannot be typed.
    EdtQtde->setRange(1, 999999);
    EdtQtde->setValue(1);
    g->addWidget(core::CriaRotulo(this, "Label4", "Qtde"), 3, 2);
    g->addWidget(EdtQtde, 4, 2);
    g->addWidget(core::CriaRotulo(this, "Label5", "Descrição/Motivo"), 5, 0);
    g->addWidget(EdtObs, 5, 1, 1, 2);

    BtnOK = core::CriaBotao(this, "BtnOK", "&OK", 9);
    BtnCancelar = core::CriaBotao(this, "BtnCancelar", "&Cancelar", 10);
    g->addWidget(BtnOK, 6, 1);
    g->addWidget(BtnCancelar, 6, 2);

    Liga(BtnPesq, [this] { BtnPesqClick(); });
    Liga(BtnOK, [this] { BtnOKClick(); });
    Liga(BtnCancelar, [this] { close(); });
    // Enter in one of the search edits does the same as BtnPesq.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        core::AoEnter(e, [this] { BtnPesqClick(); });
    LISTA_IMAGENS(this);
}

void TFrmAjest::BtnPesqClick()
{
    // Forgotten before the search, so that a search without a result leaves no earlier product for
    // OK to post.
    produto_.clear();
    // Has to come before the search, which reads the code put in place of GERAR.
    GeraProdutoNovo(EdtCod, this);
    const QVariantMap escolhido =
        Bib::EscolheProdutoPesquisa(EdtCod->text(), EdtAutor->text(), EdtTit->text(), this, QStringLiteral("BtnPesqClick"));
    if (escolhido.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    produto_ = escolhido.value(QStringLiteral("nbook")).toString();
    // The edit takes the registered code even when something else, such as an ISBN, was typed;
    // otherwise BtnOKClick would see a difference and search again instead of posting.
    EdtCod->setText(produto_);
    EdtAutor->setText(escolhido.value(QStringLiteral("author")).toString());
    EdtTit->setText(escolhido.value(QStringLiteral("title")).toString());
}

void TFrmAjest::BtnOKClick()
{
    // Text made only of blanks counts as empty. The quantity needs no check, since the spin box
    // holds at least 1.
    if (EdtCod->text().trimmed().isEmpty() || EdtObs->text().trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Todos os campos são obrigatórios"));
        return;
    }
    // A code changed after the search names another product: it is searched for
    // first, and the user confirms the one found.
    if (produto_.isEmpty() || EdtCod->text().trimmed() != produto_) {
        BtnPesqClick();
        return;
    }
    {
        // The inner block destroys ampulheta before the message below opens.
        core::Ampulheta ampulheta;
        const int qtde = EdtQtde->value();
        // The sign carries the direction: 3 with RbSaida checked is posted as -3, with RbEntrada
        // as 3.
        AjustaEstoque(DM->connection(), produto(produto_), RbSaida->isChecked() ? -qtde : qtde, EdtObs->text());
    }
    ui::showMessage(QStringLiteral("Ajuste efetuado com sucesso"));
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtObs})
        e->clear();
    // Cleared with the edits, so the next posting needs a search of its own.
    produto_.clear();
    EdtQtde->setValue(1);
    EdtCod->setFocus();
}

} // namespace nvx::stock
