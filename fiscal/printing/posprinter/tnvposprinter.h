#pragma once
// The receipt printer: tagged text converted to the printer's code page, its tags
// translated into the command bytes of the selected dialect, and the bytes sent
// through the device transport or a vendor-library hook.
#include "fiscal/printing/posprinter/posprintertipos.h"
#include "fiscal/printing/posprinter/tnvposbuffer.h"
#include "platform/device/tnvdevice.h"

#include <QString>
#include <functional>
#include <memory>

namespace nvx::posprinter {

class TNvPosPrinterClass;
class TNvPosPrinterHook;
class TNvTagProcessor;

class TNvPosPrinter {
public:
    TNvPosPrinter();
    ~TNvPosPrinter();
    TNvPosPrinter(const TNvPosPrinter&) = delete;
    TNvPosPrinter& operator=(const TNvPosPrinter&) = delete;

    // Configuration.
    TNvPosPrinterModelo Modelo() const { return modelo_; }
    void setModelo(TNvPosPrinterModelo modelo);
    QString Porta() const { return device_.porta(); }
    // Deactivate first: the device refuses another port while open.
    void setPorta(const QString& porta) { device_.setPorta(porta); }
    nvx::device::TNvDevice& Device() { return device_; }

    TNvPosPaginaCodigo PaginaDeCodigo = pc850;
    int ColunasFonteNormal = 48;
    quint8 EspacoEntreLinhas = 0;
    TNvECFConfigBarras ConfigBarras;
    TNvConfigQRCode ConfigQRCode;
    TNvConfigLogo ConfigLogo;
    TNvConfigGaveta ConfigGaveta;
    TNvConfigModoPagina ConfigModoPagina;
    int LinhasEntreCupons = 0;
    bool CortaPapel = true;
    TNvPosTipoCorte TipoCorte = ctTotal;
    bool TraduzirTags() const;
    void setTraduzirTags(bool v);
    bool IgnorarTags() const;
    void setIgnorarTags(bool v);
    // Above 0: the buffer prints itself once it holds more lines than this.
    int LinhasBuffer = 0;
    // Open the port before each send and close it after.
    bool ControlePorta = false;
    // May take over sending: answers true when it handled the bytes.
    std::function<bool(const QByteArray& dados)> OnEnviarStringDevice;

    // Run-time state.
    bool Ativo() const { return ativo_; }
    TNvPosBuffer& Buffer() { return buffer_; }
    TNvPosPrinterClass& PosPrinter() { return *posPrinter_; }
    QStringList TagsNaoSuportadas() const;
    TNvPosPrinterHook* Hook() { return hook_.get(); }
    TNvTagProcessor& TagProcessor() { return *tagProcessor_; }
    TNvPosFonte FonteStatus() const { return fonte_; }
    TNvPosTipoAlinhamento Alinhamento() const { return alinhamento_; }
    bool ModoPagina() const { return modoPagina_; }
    bool Inicializada() const { return inicializada_; }
    // Expires when the printer is destroyed: whoever keeps a pointer to it
    // checks this before using it again.
    std::weak_ptr<void> Vida() const { return vida_; }

    int Colunas() const;
    int ColunasFonteCondensada() const;
    int ColunasFonteExpandida() const;

    // Opens the port and makes the printer usable; throws EPosPrinterException,
    // ENvDevice or ENvPosPrinterHook and stays inactive.
    void Ativar();
    void Desativar();
    // Prints the buffer followed by `texto`; the buffer is emptied however it ends.
    void Imprimir(const QString& texto = QString(), bool pulaLinha = false, bool decodificarTags = true,
                  bool codificarPagina = true, int copias = 1);

    int CalcularAlturaTexto(int linhas) const;
    int CalcularAlturaQRCodeAlfaNumM(const QString& dados) const;
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const;

private:
    void selecionaHook();
    void descartaHook();
    void enviarStringDevice(QByteArray dados);
    QByteArray traduzirTag(const QByteArray& tag);
    QByteArray traduzirTagBloco(const QByteArray& tag, const QByteArray& conteudo);
    QByteArray comandoImagem(const QByteArray& conteudo);
    QByteArray corte(const QByteArray& comando);
    void registraTags();

    nvx::device::TNvDevice device_;
    TNvPosPrinterModelo modelo_ = ppTexto;
    std::unique_ptr<TNvPosPrinterClass> posPrinter_;
    std::unique_ptr<TNvTagProcessor> tagProcessor_;
    std::unique_ptr<TNvPosPrinterHook> hook_;
    QString marcaHook_;
    TNvPosBuffer buffer_;
    TNvPosFonte fonte_{ftNormal};
    TNvPosTipoAlinhamento alinhamento_ = alEsquerda;
    bool modoPagina_ = false;
    bool inicializada_ = false;
    bool ativo_ = false;
    bool imprimindo_ = false;
    std::shared_ptr<void> vida_ = std::make_shared<int>(0);
};

} // namespace nvx::posprinter
