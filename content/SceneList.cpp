namespace brisko::content {}
