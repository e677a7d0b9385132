// Start-up, once the document is ready: the title-bar pictures, input, the configuration, the
// store, the lists and the item hotkeys; the new-version check a little later.

$(function () {
    $('#listButton .list-button-item').each(function () {
        var picture = buttonIcons[this.getAttribute('data-id')];
        if (picture) {
            $(this).html(picture);
        }
    });
    attachInput();
    makeSortable();

    loadCfg();
    loadStore();
    itemIconSuffix = parseObject(sendMsg('loadCfg', 'getMemoryCacheKey')) || {};
    Fn.h.loadTabList();
    startTab();
    Fn.o.regHotKeyItem();
    setTimeout(Fn.o.newVersionCheck, 3000);
});
