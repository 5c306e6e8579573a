/*
 * Lists the process's loaded modules by walking the dynamic loader's module list, taking each
 * module's lowest loadable segment address as its base, and sorting the result by that base. The
 * comparison function is shared between the sort here and any caller that orders modules the same
 * way.
 */
#include "diagnostics/loadedmodules.h"

#include "platform/systemfacts.h"

#include <QFileInfo>

#include <algorithm>

#include <link.h>

int SortModulesListByAddressCompare(const LoadedModule& first, const LoadedModule& second)
{
    // Compares as unsigned quintptr values, so addresses in the upper half of the address space
    // sort above lower ones.
    if (first.baseAddress > second.baseAddress)
        return 1;
    return first.baseAddress < second.baseAddress ? -1 : 0;
}

QList<LoadedModule> loadedModules()
{
    QList<LoadedModule> modules;
    // The callback runs once per module; returning 0 keeps the walk going over every module.
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        auto* list = static_cast<QList<LoadedModule>*>(data);
        // The loader names the program itself with an empty string.
        const QString path = info->dlpi_name && *info->dlpi_name ? QString::fromLocal8Bit(info->dlpi_name)
                                                                 : programFilePath();
        // The lowest loaded segment is where the module's image starts.
        quintptr lowest = ~quintptr(0);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            if (info->dlpi_phdr[i].p_type == PT_LOAD)
                lowest = std::min<quintptr>(lowest, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        }
        // Modules without a loadable segment, without a name, or whose path is not a regular file
        // (such as the kernel's virtual shared object) are left out.
        if (lowest != ~quintptr(0) && !path.isEmpty() && QFileInfo(path).isFile())
            list->append({lowest, QFileInfo(path).absoluteFilePath()});
        return 0;
    }, &modules);
    // The three-way result is turned into a strict "less than" for std::sort.
    std::sort(modules.begin(), modules.end(), [](const LoadedModule& a, const LoadedModule& b) {
        return SortModulesListByAddressCompare(a, b) < 0;
    });
    return modules;
}
