/*
 * Hangs the search on the shared dataset itself as a record filter, which BtnFiltrarClick sets for
 * both the button and the Enter key, and which formClose takes off again.
 */
#include "catalog/tfrmcadfiltrado.h"

#include "core/forms/componentes.h"
#include "platform/db/dataset.h"

#include <QLineEdit>
#include <QPushButton>

namespace nvx::catalog {

TFrmCadFiltrado::TFrmCadFiltrado(nvx::db::DataSet* tabela, const QString& campo, QWidget* parent)
    : TFrmManPageControl(tabela, parent), campo_(campo)
{
    if (!tabela->active())
        tabela->open();
    BtnFiltrar = core::CriaBotao(Painel, "BtnFiltrar", "&Filtrar", 0, "Filtrar o cadastro utilizando o texto digitado");
    BtnFiltrar->setGeometry(376, 58, 75, 24);
    Liga(BtnFiltrar, [this] { BtnFiltrarClick(); });
}

void TFrmCadFiltrado::formShow()
{
    TFrmManPageControl::formShow();
    EdtPesquisa->setFocus();
}

void TFrmCadFiltrado::formClose()
{
    TFrmManPageControl::formClose();
    Tabela()->setFiltered(false);
    Tabela()->setFilterRecord(nullptr);
}

void TFrmCadFiltrado::BtnFiltrarClick()
{
    const QString texto = EdtPesquisa->text();
    if (texto.isEmpty()) {
        Tabela()->setFiltered(false);
        return;
    }
    // The column name and the text are captured by value because the filter outlives this call;
    // further typing changes nothing until the next search.
    Tabela()->setFilterRecord([campo = campo_, texto](db::DataSet& ds) {
        return ds[campo].asString().contains(texto, Qt::CaseInsensitive);
    });
    Tabela()->setFiltered(true);
}

void TFrmCadFiltrado::EdtPesquisaKeyPress(QChar& Key)
{
    if (Key == QChar(13)) {
        Key = QChar(0);
        BtnFiltrarClick();
    }
}

void TFrmCadFiltrado::Confirmar()
{
    TFrmManPageControl::Confirmar();
    // Reopening comes after the base form's save, since closing the dataset first would leave it
    // no open row to store.
    Tabela()->close();
    Tabela()->open();
}

} // namespace nvx::catalog
