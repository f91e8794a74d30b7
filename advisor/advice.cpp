#include "advisor/advice.h"

#include <cstring>

namespace advisor {

void Label16Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Тактовая частота процессора вашего ПК, слишком низкая, это замедляет систему, попробуйте установить новый "
      "процессор, это поможет повысить быстродействие компьютера!");
}

void Label25Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation("Ваш процессор AMD не поддерживает технологию 3DNOW! Вам пора купить новый!!!");
}

void Label19Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Ваш процессор не оснащен технологией SSE2, приобретение процессора с этой технологией позволит ускорить работу "
      "мультимедийных приложений и игр!");
}

void Label20Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Разрешение экрана слишком высокое, это нагружает видеопамять компьютера, понизив разрешение вы увеличите "
      "быстродействие графической подсистемы!");
}

void Label28Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Разрешение монитора не соответствует стандарту, если это рекомендуемое разрешение, то пора задуматься об "
      "обновлении монитора!");
}

void Label17Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "У вас установлено мало оперативной памяти, установка дополнительных модулей памяти позволит ускорить запуск и "
      "работу системы, и установленных программ!");
}

void Label15Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Версия вашей операционной системы устарела, вам пора задуматься о приобретении более новой и защищенной версии "
      "операционной системы, например Windows XP!");
}

void Label18Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Вам пора задуматься о покупке Windows Vista или Seven, это наиболее защищенная и продвинутая операционная "
      "система. Рекомендуется версия Home Premium (Домашняя Расширенная).");
}

void Label41Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Вам пора задуматься о покупке Windows Seven, это наиболее защищенная и продвинутая операционная система. "
      "Рекомендуется версия Домашняя Расширенная.");
}

void Label37Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Разрешен автозапуск с Flash и других дисков (возможно не установлено обновление!), это представляет угрозу "
      "безопасности!");
}

void Label35Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Размер группировки файлов на диске не оптимален, что мешает копированию и увеличивает фрагментацию! Запустите "
      "оптимизатор!");
}

void Label36Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Эта опция замедляет серфинг по папкам системы, однако немного ускоряет поиск файлов, рекомендуется исправление! "
      "Запустите оптимизатор!");
}

void Label38Click(platform::Dialogs& dialogs) {
  dialogs.ShowInformation(
      "Загрузочная дефрагментация отключена, время загрузки системы будет расти с каждым разом! Запустите "
      "оптимизатор!");
}

LinkHandler LinkHandlerOf(const char* name) {
  struct Entry {
    const char* name;
    LinkHandler handler;
  };
  static constexpr Entry kHandlers[] = {
      {"Label16", Label16Click}, {"Label25", Label25Click}, {"Label19", Label19Click}, {"Label20", Label20Click},
      {"Label28", Label28Click}, {"Label17", Label17Click}, {"Label15", Label15Click}, {"Label18", Label18Click},
      {"Label41", Label41Click}, {"Label37", Label37Click}, {"Label35", Label35Click}, {"Label36", Label36Click},
      {"Label38", Label38Click},
  };
  for (const Entry& entry : kHandlers) {
    if (std::strcmp(entry.name, name) == 0) return entry.handler;
  }
  return nullptr;
}

}  // namespace advisor
