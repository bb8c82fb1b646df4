#pragma once
#include <QHash>
#include <QColor>
#include <QIdentityProxyModel>
#include <vector>

namespace nvx::db {
class DataSet;
class DataSetModel;
}

namespace nvx::catalog {

// The grid model of the found-products list over DM->LvEst: the author, title and
// price columns read on demand from the dataset, each shown as the four text lines
// of a row (novelties, products of the current year or later, in red on cream), and
// the "Marca" column with the rows' marks. Names of publishers and statuses are
// looked up once per code, never once per painted row. A row's mark is its MARCA
// column, edited in LvEst's memory only (LvEst never writes back).
class ListaProdutos : public QIdentityProxyModel {
public:
    // `campoPreco`: "SELLPR", or "LIST" for a supplier operation.
    ListaProdutos(nvx::db::DataSet& lv, const QString& campoPreco, QObject* parent = nullptr);
    ~ListaProdutos() override;

    bool marcado(int linha);
    // Inverts the mark of a row; true when it is now marked.
    bool alterna(int linha);
    void marcaTodos(bool marca);
    int linhas();
    // The year from which a product is a novelty.
    void setAnoNovidade(int ano) { anoNovidade_ = ano; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // One text of a cell, at its offset in pixels from the cell's left and top edges
    // (with `direita` the offset is where the text ends), red or in the row's colour.
    struct Peca {
        QString texto;
        int esquerda;
        int topo;
        bool vermelho = false;
        bool direita = false;
    };
    // The texts the grid paints in a cell of the first three columns.
    std::vector<Peca> pecas(int linha, int coluna) const;
    // A product of the current year or later.
    bool novidade(int linha) const;
    static QColor corNovidade();

private:
    QString valor(int linha, const char* campo) const;
    // The pieces as text lines (the display text of the cell).
    QString texto(int linha, int coluna) const;
    QString nomeCache(QHash<QString, QString>& cache, const QString& codigo, int tipo) const;
    nvx::db::DataSet& lv_;
    nvx::db::DataSetModel* fonte_;
    QString campoPreco_;
    int anoNovidade_ = 0;
    bool ocultaFornecedor_ = false; // the installation shows no supplier beside the publisher
    mutable QHash<QString, QString> editoras_, status_, especs_;
};

} // namespace nvx::catalog
