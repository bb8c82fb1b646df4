#pragma once
// Writes .xlsx workbooks through libxlsxwriter: sheets of numbers, texts, dates and booleans.
#include <QString>
#include <QVariant>
#include <functional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace nvx::sheet {

class EscritorXlsx {
public:
    // How a cell is shown: bold, as text whatever it holds (codes with leading
    // zeros), as a number with two decimals, or as money in the accounting format
    // "#,##0.00_);(#,##0.00)" (negatives in brackets); the Negrito ones bold as well.
    enum class Estilo { Normal, Negrito, Texto, Decimal2, NegritoTexto, NegritoDecimal2, Contabil, NegritoContabil };

    // With `memoriaConstante` each row goes to a temporary file as soon as the next
    // one starts, so a sheet of any size takes little memory; rows must then be
    // written in order.
    explicit EscritorXlsx(const QString& caminho, bool memoriaConstante = false);
    // Closes the workbook if fecha() was not called (the file is still written).
    ~EscritorXlsx();
    EscritorXlsx(const EscritorXlsx&) = delete;
    EscritorXlsx& operator=(const EscritorXlsx&) = delete;

    // A workbook that appears at `caminho` only once complete: `monta` writes it (in
    // constant memory) into a temporary file beside it, which then takes its place.
    // MontagemFalhou when `monta` answered false, GravacaoFalhou when the file could not
    // be written or put in place; no file is left behind either way.
    enum class Gravacao { Gravado, MontagemFalhou, GravacaoFalhou };
    static Gravacao gravaCompleta(const QString& caminho, const std::function<bool(EscritorXlsx&)>& monta);

    bool aberto() const { return livro_ != nullptr; }
    // Starts a new sheet (named, or "Sheet1"...) that the next cells go to.
    bool novaPlanilha(const QString& nome = QString());
    // Row and column from 0. Numbers as numbers, QDate and QDateTime as dates in
    // "dd/mm/yyyy" (and time), booleans, everything else as text; a null value
    // leaves the cell empty.
    void escreve(int linha, int coluna, const QVariant& valor, Estilo estilo = Estilo::Normal);
    // The width of a column, in characters.
    void larguraColuna(int coluna, double largura);
    // The width (in characters) and format of a whole column: its cells written in
    // the Normal style take the format, Texto ("@") or Decimal2 ("0.00").
    void formatoColuna(int coluna, double largura, Estilo estilo);
    // A workbook-scope defined name, such as "DADOS" = "=Plan2!$A$1:$C$10".
    void defineNome(const QString& nome, const QString& formula);
    // Writes the file; false when it could not be written.
    bool fecha();

private:
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* planilha_ = nullptr;
    lxw_format* formatoData_ = nullptr;
    lxw_format* formatoDataHora_ = nullptr;
    lxw_format* negrito_ = nullptr;
    lxw_format* texto_ = nullptr;
    lxw_format* decimal2_ = nullptr;
    lxw_format* negritoTexto_ = nullptr;
    lxw_format* negritoDecimal2_ = nullptr;
    lxw_format* contabil_ = nullptr;
    lxw_format* negritoContabil_ = nullptr;
    lxw_format* formato(Estilo estilo) const;
};

} // namespace nvx::sheet
