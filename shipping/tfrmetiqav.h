#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "shipping/etiquetasprodutos.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::shipping {

// "Etiquetas Avulsas": price labels of products chosen one by one, each in the number
// of copies wanted, on the dot-matrix printer or a sheet of small labels. The item
// list lives in memory; nothing is written to the database.
class TFrmEtiqAv : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmEtiqAv(QWidget* parent = nullptr);
    ~TFrmEtiqAv() override;

    QLineEdit *EdtCod, *EdtTit, *EdtAutor, *DBCF, *EdtQtde, *EdtPrUnit, *EdtMoeda, *Posicao;
    nvx::core::GrupoRadio* TipoTit;
    QPushButton *BtnF, *BtnPesq, *BtnFiltrar, *BtnIncluir, *BtnExcluir;
    QLabel *LblEditora, *Qtde;
    QTableView* DBGrid1;
    QFrame* PnlModelo;
    QComboBox* Modelo;

    // The item list (NBOOK, ISBN1, TITLE, EDITION, CIFRA, SELLPR, ESTMIN, AUTOR, MOEDA, ...).
    nvx::db::MemDataSet& Itens() { return itens_; }
    // The labels of the list.
    int Total() const { return total_; }

    void BtnPesqClick();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnFClick();
    void DBCFChange();
    void DBGrid1DblClick();
    void BtnImpClick();
    // Adds the current product of the search with `count` labels at `preco`.
    void Incluir(int count, double preco);
    // The item list as products, each with its number of labels.
    QList<ProdutoEtiqueta> Produtos();
    // The label buffer: (position - 1) blank labels, then every item's labels.
    QList<EtiquetaFolha> GeraARQ(int posicao);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mostraTotal();
    virtual void imprime();

private:
    struct Produto {
        QString nbook, isbn1, author, title, edition, ano, moeda, di, publisher;
        double sellpr = 0, list = 0;
    };
    void limpaCampos();
    void preencheCampos(const Produto& p, double preco);
    void acrescenta(const Produto& p, int count, double preco);
    static Produto produtoAtual();

    nvx::db::MemDataSet itens_;
    std::optional<Produto> atual_;
    int total_ = 0;
};

} // namespace nvx::shipping
