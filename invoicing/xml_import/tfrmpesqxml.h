#pragma once
#include "core/bib/bib_busca.h"
#include "core/forms/tfrmperg.h"
#include "invoicing/xml_import/rotuloslinhaxml.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::db {
class Dialect;
}

namespace nvx::invoicing {

// "Importação XML - Pesquisa de Produtos": the product registry searched for an
// incoming line that matched no product, by code or ISBN, or by author, title words and
// supplier. The result is DM->PesqLv; OK leaves it on the chosen product.
class TFrmPesqXML : public core::TFrmPerg {
public:
    explicit TFrmPesqXML(QWidget* parent = nullptr);
    ~TFrmPesqXML() override;

    RotulosLinhaXML Linha;
    QLineEdit* EdtPesquisa;
    QLineEdit* EdtTit;
    QLineEdit* EdtAutor;
    QLineEdit* EdtEdit;
    QLabel* LblEditora;
    QPushButton* BtnEditora;
    QPushButton* BtnFiltrar;
    QTableView* Grid;

    void BtnFiltrarClick();
    void BtnEditoraClick();
    void EdtEditChange();

    // The condition of a search: the code alone when typed (up to 6 characters the
    // product code, longer the ISBN or EAN in both forms), else the author, the title's
    // words in order and the supplier; every value bound.
    static Bib::CondicaoLivros Condicao(const db::Dialect& d, const QString& codigo, const QString& autor,
                                        const QString& titulo, const QString& fornecedor);
    // Every product column with the publisher's short name and status and the working
    // branch's available stock as DISP, followed by `condicao` and the title order.
    static QString Comando(const db::Dialect& d, const QString& condicao);

protected:
    void formShow() override;
    void BtnOKClick() override;

private:
    bool abre(const QString& codigo, const QString& autor, const QString& titulo, const QString& fornecedor);
};

} // namespace nvx::invoicing
