#include "shipping/produtoseparacao.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QLineEdit>

namespace nvx::shipping {

namespace {

QString campo(db::DataSet& ds, const char* nome)
{
    const db::Field* f = ds.findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

} // namespace

bool PesquisaProdutoSeparacao(QWidget* tela, QLineEdit* cod, QLineEdit* autor, QLineEdit* tit, ProdutoSeparacao& achado)
{
    if (!Bib::PesquisaLivros(cod->text().trimmed(), autor->text().trimmed(), tit->text().trimmed(), QString(), false)) {
        cod->setFocus();
        return false;
    }
    db::Query& p = core::DM->PesqLv;
    if (p.recordCount() == 1)
        p.first();
    else if (core::escolheEmTela({QStringLiteral("TfrmPesqTit"), {}}, tela, QStringLiteral("BtnPesqClick")).isEmpty()) {
        cod->setFocus();
        return false;
    }
    cod->setText(campo(p, "nbook"));
    autor->setText(campo(p, "author"));
    tit->setText(campo(p, "title"));
    achado = {campo(p, "nbook"), campo(p, "isbn1"), campo(p, "shortn"),
              Bib::MontaDescricao(campo(p, "author"), campo(p, "title"), campo(p, "edition"), campo(p, "ano"))};
    return true;
}

} // namespace nvx::shipping
